// The browser backend's calls into the page (page.js), linked into the
// program with --js-library. The page object is Module.keppuPage.
mergeInto(LibraryManager.library, {
  keppu_host_start: function (latencyMs) { Module.keppuPage.start(latencyMs); },
  keppu_host_stop: function () { Module.keppuPage.stop(); },
  keppu_host_present: function (cells, rowStride, columns, cursorX, cursorY, cursorVisible, repaint) {
    Module.keppuPage.present(HEAPU8, cells, rowStride, columns, cursorX, cursorY, cursorVisible, repaint);
  },
  keppu_host_key_count: function () { return Module.keppuPage.keyCount(); },
  keppu_host_take_key: function () { return Module.keppuPage.takeKey(); },
  keppu_host_wait: function (ms, input) {
    return Asyncify.handleSleep(function (wakeUp) { Module.keppuPage.wait(ms, input, wakeUp); });
  },
  keppu_host_now_ms: function () { return Module.keppuPage.nowMs(); },
  keppu_host_time_of_day: function () { return Module.keppuPage.timeOfDay(); },
  keppu_host_tone: function (hz, atMs) { Module.keppuPage.tone(hz, atMs); },
  keppu_host_warning_bell: function () { Module.keppuPage.warningBell(); },
});
