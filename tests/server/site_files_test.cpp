// Which request targets name a file of the site, and of which type.
#include "server/site_files.h"

#include <gtest/gtest.h>

namespace {

// One request target and the file name expected for it, relative to the site's folder.
struct TargetCase {
    const char* target;
    const char* file;  // "" when refused
};

TEST(SiteFilesTest, OnlyPlainNamesInsideTheSiteAreServed) {
    // The query plays no part in the name: "/?room=1" still gives the index page and
    // "/keppu.wasm?v=2" gives "keppu.wasm". Dots written as "%2e%2e" are refused like plain ones.
    const TargetCase cases[] = {
        {"/", "index.html"},          {"/page.js", "page.js"},         {"/keppu.wasm?v=2", "keppu.wasm"},
        {"/maps/duel.map", "maps/duel.map"}, {"/?room=1", "index.html"}, {"", ""},
        {"page.js", ""},              {"/../etc/passwd", ""},          {"/a/../b", ""},
        {"/.git/config", ""},         {"//etc/passwd", ""},            {"/a//b", ""},
        {"/a/", ""},                  {"/%2e%2e/x", ""},               {"/a\\b", ""},
        {"/a b", ""},                 {"/a\x01", ""},                  {"/\xc3\xa4.js", ""},
    };
    for (const TargetCase& c : cases) EXPECT_EQ(site_file_for(c.target), c.file) << c.target;
    // Each character here is a plain letter, so it is the length alone, 301 with the slash, that
    // gets the target refused.
    EXPECT_EQ(site_file_for("/" + std::string(300, 'a')), "");
}

TEST(SiteFilesTest, TheMediaTypeFollowsTheExtension) {
    EXPECT_STREQ(site_media_type("index.html"), "text/html; charset=utf-8");
    EXPECT_STREQ(site_media_type("keppu.wasm"), "application/wasm");
    EXPECT_STREQ(site_media_type("page.js"), "text/javascript; charset=utf-8");
    EXPECT_STREQ(site_media_type("README"), "application/octet-stream");
}

TEST(SiteFilesTest, ALinkIsNotFollowed) {
    // A writable array, because mkdtemp puts the folder's real name over the X's in place.
    char pattern[] = "/tmp/keppu-site-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    ASSERT_EQ(symlink("/etc/hostname", (folder + "/linked.txt").c_str()), 0);
    std::string body;
    EXPECT_FALSE(read_site_file(folder, "linked.txt", body));
    EXPECT_FALSE(read_site_file(folder, "missing.txt", body));
    // unlink removes the link itself and not what it points to; it has to go first, as rmdir takes
    // only an empty folder.
    unlink((folder + "/linked.txt").c_str());
    rmdir(folder.c_str());
}

}  // namespace
