#!/usr/bin/env python3
"""Writes the service worker of a built site: web/offline_cache.py SITE.

The worker caches every file of the site except itself and the key echo
tool, under a name made of the files' own hashes, so that each build has a
cache of its own and a new build replaces it whole."""
import hashlib
import json
import pathlib
import sys

TEMPLATE = pathlib.Path(__file__).with_name("service_worker.js")
WORKER = "sw.js"
LEFT_OUT = {WORKER, "keyecho.js", "keyecho.wasm"}


def main(site: pathlib.Path) -> None:
    files = {}
    for path in sorted(site.iterdir()):
        if path.is_file() and path.name not in LEFT_OUT:
            files[path.name] = hashlib.sha256(path.read_bytes()).hexdigest()
    build = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    text = TEMPLATE.read_text(encoding="utf-8")
    text = text.replace("'@BUILD@'", json.dumps(build)).replace("@FILES@", json.dumps(files, indent=2))
    (site / WORKER).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]))
