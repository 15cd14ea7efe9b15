"""The web build measured against the native one: the same headless match frames (same seed, 1/60 s each) in
WebAssembly in headless Chromium and natively (web_frame_over_native), the download of page, scripts, module and
packed assets as the server sends them compressed, and the time from opening the address to the menu's first
frame for a returning player (three runs), with the boot scene's designed splash and loading waits reported
apart. The last line is a JSON summary."""

import json
import os
import re
import statistics
import subprocess
import sys
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Browser  # noqa: E402
from test_web import Server, address  # noqa: E402

FRAMES_SECONDS = 300  # of the match's clock: 18000 frames, long enough for the browser to finish optimising the module
STATS = re.compile(r"stats: (\d+) headless frames in ([0-9.]+) s: ([0-9.]+) ms per frame")
MATCH_ARGS = ["--headless", "--autopilot", "--scene", "Football_Match", "--seed", "3", "--stats",
              "--exit-after", str(FRAMES_SECONDS)]


def native_frame_ms(runs=3):
    binary = os.path.join(ROOT, "build/release/src/app/soccer")
    out = []
    for _ in range(runs):
        text = subprocess.run([binary, "--assets", os.path.join(ROOT, "assets"), "--data-dir",
                               os.path.join(ROOT, "build/web/bench-data")] + MATCH_ARGS,
                              capture_output=True, text=True, check=True).stdout
        out.append(float(STATS.search(text).group(3)))
    return out


def web_frame_ms(server, runs=3):
    out = []
    for _ in range(runs):
        browser = Browser()
        try:
            page = browser.page()
            page.phone()
            page.open(address(server, *MATCH_ARGS))
            deadline = time.monotonic() + 600
            while time.monotonic() < deadline:
                hits = [STATS.search(t) for _, t in page.console]
                hits = [h for h in hits if h]
                if hits:
                    out.append(float(hits[0].group(3)))
                    break
                page.eval("1")  # lets the console messages in
                time.sleep(0.5)
            else:
                raise RuntimeError("the web match did not finish: %s" % page.console[-5:])
        finally:
            browser.close()
    return out


def download_bytes(server):
    sizes = {}
    for name in ("", "start.js", "soccer.js", "soccer.wasm", "soccer.data"):
        req = urllib.request.Request(server.base + name, headers={"Accept-Encoding": "gzip"})
        with urllib.request.urlopen(req) as r:
            sizes[name or "index.html"] = len(r.read())
    return sizes


def time_to_menu(server, runs=3):
    browser = Browser()
    results = []
    try:
        page = browser.page()
        page.phone()
        page.open(address(server))
        page.wait(lambda s: s["frames"] > 2, "the boot")
        page.wait_gone("splashScreen")
        page.tap("buttonContinue")
        page.wait(lambda s: s["scene"] == "Menu" and not s["pendingWriteBack"], "the menu")
        for _ in range(runs):
            page.open(address(server, fresh=False) + "?again=%d" % len(results))
            s = page.wait(lambda s: "Menu" in s["firstFrameMs"], "the menu", timeout=120)
            first, menu = s["firstFrameMs"]["Boot"], s["firstFrameMs"]["Menu"]
            waits = 1000.0 * s["sceneStart"]["Menu"]
            results.append({"open_to_first_frame_ms": round(first), "open_to_menu_ms": round(menu),
                            "designed_waits_ms": round(waits), "time_to_menu_ms": round(menu - waits)})
    finally:
        browser.close()
    return results


def main():
    server = Server()
    try:
        native = native_frame_ms()
        web = web_frame_ms(server)
        sizes = download_bytes(server)
        menu = time_to_menu(server)
    finally:
        server.close()
    ratio = statistics.median(web) / statistics.median(native)
    total = sum(sizes.values())
    print("match frames (%d s of play, headless): native %s ms, web %s ms per frame" % (FRAMES_SECONDS, native, web))
    print("download (gzip as served): %s, total %.2f MB" % (sizes, total / 1e6))
    for r in menu:
        print("time to menu: %s" % r)
    print(json.dumps({
        "web_frame_over_native": round(ratio, 3),
        "native_frame_ms": round(statistics.median(native), 4),
        "web_frame_ms": round(statistics.median(web), 4),
        "download_bytes": total,
        "download_mb": round(total / 1e6, 2),
        "time_to_menu_ms": [r["time_to_menu_ms"] for r in menu],
        "open_to_first_frame_ms": [r["open_to_first_frame_ms"] for r in menu],
        "designed_waits_ms": [r["designed_waits_ms"] for r in menu],
    }))


if __name__ == "__main__":
    main()
