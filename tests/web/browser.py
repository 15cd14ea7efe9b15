"""A small driver of headless Chromium over the DevTools protocol: a phone-sized page with touch, its console, its
state through the game's page functions, touch points, screenshots decoded to pixels. Standard library plus
Debian's python3-websocket."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request
import zlib

import websocket


class BrowserError(RuntimeError):
    pass


def chromium_flags(user_data_dir):
    flags = [
        "--headless=new", "--disable-gpu", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
        "--no-default-browser-check", "--disable-extensions", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
        "--disable-background-timer-throttling", "--disable-renderer-backgrounding", "--password-store=basic",
        "--remote-debugging-port=0", "--user-data-dir=" + user_data_dir,
    ]
    # Chromium refuses to start as root with its sandbox on; as any other user it keeps it.
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


class Browser:
    """One Chromium with a fresh profile folder, removed at close."""

    def __init__(self, binary="/usr/bin/chromium"):
        self.dir = tempfile.mkdtemp(prefix="soccer-chromium-")
        self.log = open(os.path.join(self.dir, "chromium.log"), "wb")
        self.proc = subprocess.Popen([binary] + chromium_flags(os.path.join(self.dir, "profile")) + ["about:blank"],
                                     stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        port_file = os.path.join(self.dir, "profile", "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise BrowserError("chromium did not start (log in %s)" % self.dir)
            time.sleep(0.05)
        self.port = int(open(port_file).read().split()[0])

    def targets(self):
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=10) as r:
            return json.load(r)

    def close_target(self, target_id):
        with urllib.request.urlopen("http://127.0.0.1:%d/json/close/%s" % (self.port, target_id), timeout=10):
            pass

    def page(self):
        target = next(t for t in self.targets() if t.get("type") == "page")
        return Page(target["webSocketDebuggerUrl"])

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class Page:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=120, suppress_origin=True, max_size=None)
        self.next_id = 0
        self.console = []     # (level, text)
        self.errors = []      # uncaught exceptions
        self.send("Runtime.enable")
        self.send("Page.enable")

    def _pump(self, message):
        method = message.get("method")
        if method == "Runtime.consoleAPICalled":
            p = message["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
            self.console.append((p.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            d = message["params"]["exceptionDetails"]
            self.errors.append(d.get("exception", {}).get("description") or d.get("text"))

    def send(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise BrowserError("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            self._pump(message)

    def phone(self, width=390, height=844, ratio=3, landscape=False):
        """A phone's viewport with touch: 390x844 CSS pixels at 3 device pixels each, or turned on its side."""
        w, h = (height, width) if landscape else (width, height)
        orientation = {"type": "landscapePrimary", "angle": 90} if landscape else {"type": "portraitPrimary", "angle": 0}
        self.send("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=ratio, mobile=True,
                  screenOrientation=orientation)
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.send("Emulation.setEmitTouchEventsForMouse", enabled=False)

    def open(self, url):
        self.send("Page.navigate", url=url)

    def reload(self):
        self.send("Page.reload", ignoreCache=True)

    def eval(self, expression):
        r = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise BrowserError("%s: %s" % (expression, d.get("exception", {}).get("description") or d.get("text")))
        return r.get("result", {}).get("value")

    def state(self):
        return self.eval("window.soccerTimes && soccerTimes.runtimeReady ? soccerState() : null")

    def wait(self, predicate, what, timeout=60, step=0.1):
        """Polls the page state until predicate(state) holds; the wait is the browser's, the game's clock is its own."""
        deadline = time.monotonic() + timeout
        state = None
        while time.monotonic() < deadline:
            state = self.state()
            if state and predicate(state):
                return state
            time.sleep(step)
        raise BrowserError("timed out waiting for %s; last state %s; errors %s; console tail %s"
                           % (what, state, self.errors, self.console[-8:]))

    def rect(self, name):
        return self.eval("soccerRect(%s)" % json.dumps(name))

    def wait_rect(self, name, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            r = self.rect(name)
            if r and r["w"] > 0 and r["h"] > 0:
                return r
            time.sleep(0.1)
        raise BrowserError("no %s on the page; console tail %s" % (name, self.console[-8:]))

    def wait_gone(self, name, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.rect(name):
                return
            time.sleep(0.1)
        raise BrowserError("%s is still on the page" % name)

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id)] in CSS pixels (all fingers still down)."""
        self.send("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for x, y, i in points])

    def tap(self, name, frames_between=0.12):
        r = self.wait_rect(name)
        x, y = r["x"] + r["w"] / 2, r["y"] + r["h"] / 2
        self.touch("touchStart", [(x, y, 0)])
        time.sleep(frames_between)
        self.touch("touchEnd", [])
        time.sleep(frames_between)

    def screenshot(self, path=None):
        data = base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return Image.from_png(data)


class Image:
    """RGB pixels of a PNG, rows from the top."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    @staticmethod
    def from_png(data):
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise BrowserError("screenshot: not a PNG")
        pos, idat, width, height, depth, kind = 8, b"", 0, 0, 0, 0
        while pos < len(data):
            length, tag = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if tag == b"IHDR":
                width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            elif tag == b"IDAT":
                idat += body
            pos += 12 + length
        if depth != 8 or kind not in (2, 6):
            raise BrowserError("screenshot: PNG of depth %d colour type %d" % (depth, kind))
        bpp = 3 if kind == 2 else 4
        raw = zlib.decompress(idat)
        stride = width * bpp
        rows, prev = [], bytearray(stride)
        for y in range(height):
            f = raw[y * (stride + 1)]
            line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if f == 1: line[i] = (line[i] + a) & 255
                elif f == 2: line[i] = (line[i] + b) & 255
                elif f == 3: line[i] = (line[i] + ((a + b) >> 1)) & 255
                elif f == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append(bytes(line) if bpp == 3 else bytes(v for j, v in enumerate(line) if j % 4 != 3))
            prev = line
        return Image(width, height, rows)

    def fraction(self, pred, box=None, step=2):
        """Share of the pixels in box (x0, y0, x1, y1 as parts of the image, from the top left) for which pred(r, g, b)
        holds, sampled every step pixels."""
        x0, y0, x1, y1 = box or (0, 0, 1, 1)
        xs = range(int(x0 * self.width), max(int(x0 * self.width) + 1, int(x1 * self.width)), step)
        ys = range(int(y0 * self.height), max(int(y0 * self.height) + 1, int(y1 * self.height)), step)
        hit = total = 0
        for y in ys:
            row = self.rows[y]
            for x in xs:
                r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
                total += 1
                hit += 1 if pred(r, g, b) else 0
        return hit / max(total, 1)

    def distinct_colours(self, step=7):
        seen = set()
        for y in range(0, self.height, step):
            row = self.rows[y]
            for x in range(0, self.width, step):
                seen.add((row[3 * x] >> 4, row[3 * x + 1] >> 4, row[3 * x + 2] >> 4))
        return len(seen)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]
