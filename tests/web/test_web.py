"""The web build in a real browser: headless Chromium with SwiftShader's WebGL 2 in a 390x844 phone viewport with
touch, against the stand-in server that serves the build. Each test drives the page only with touch events and
reads the game's state through the page's functions; screenshots are judged by pixel statistics.

Environment: SOCCER_WEB_SITE (the build's site folder), SOCCER_SERVER (orvo_server), SOCCER_SERVER_DATA (its data
folder); SOCCER_KEEP_SHOTS=DIR keeps the screenshots there for a look."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, BrowserError  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def navy(r, g, b):
    return b > r + 10 and b > g and r < 60 and g < 70 and b < 110


def white(r, g, b):
    return r > 200 and g > 200 and b > 200


def grass(r, g, b):
    return g > r + 20 and g > b + 20


class Server:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="soccer-web-server-")
        port_file = os.path.join(self.dir, "port")
        binary = os.environ.get("SOCCER_SERVER", os.path.join(ROOT, "build/release/src/app/server/orvo_server"))
        data = os.environ.get("SOCCER_SERVER_DATA", os.path.join(ROOT, "tools/server"))
        site = os.environ.get("SOCCER_WEB_SITE", os.path.join(ROOT, "build/web/site"))
        self.log = open(os.path.join(self.dir, "server.log"), "wb")
        self.proc = subprocess.Popen([binary, "--data", data, "--port", "0", "--port-file", port_file, "--site", site],
                                     stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                     env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        deadline = time.monotonic() + 30
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the stand-in server did not start: " + open(self.log.name).read())
            time.sleep(0.05)
        self.base = "http://127.0.0.1:%s/" % open(port_file).read().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def address(server, *args, fresh=True):
    query = ["fresh=1"] if fresh else []
    query += ["arg=" + a.replace("=", "%3D") for a in args]
    return server.base + ("?" + "&".join(query) if query else "")


class WebGameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()
        cls.keep = os.environ.get("SOCCER_KEEP_SHOTS")
        if cls.keep:
            os.makedirs(cls.keep, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.browser = Browser()
        self.page = self.browser.page()
        self.page.phone()

    # The match logs this at error level each time a restart is taken, as the game always has.
    EXPECTED_ERRORS = {"error: Press Me"}

    def tearDown(self):
        errors = [t for level, t in self.page.console if level == "error" and t not in self.EXPECTED_ERRORS]
        errors += self.page.errors
        self.browser.close()
        self.assertEqual(errors, [], "the page logged errors")

    def shot(self, name):
        path = os.path.join(self.keep, name) if self.keep else None
        return self.page.screenshot(path)

    # A full-screen ad (its title is up before its close button) sits above the game's own promotions.
    OVERLAY_CLOSERS = ("AdCloseButton", "buttonClosebigAdContentP", "buttonClosebigAdContentL")

    def close_ad_if_shown(self, seconds=4):
        """Closes the ads and promotions that come up within `seconds` (each one restarts the wait)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for name in self.OVERLAY_CLOSERS:
                if name != "AdCloseButton" and self.page.rect("AdTitle"):
                    deadline = time.monotonic() + seconds
                    break
                if self.page.rect(name):
                    self.page.tap(name)
                    self.page.wait_gone(name)
                    deadline = time.monotonic() + seconds
            time.sleep(0.1)

    def box(self, name):
        """The named object's rect as parts of the viewport, for Image.fraction."""
        r = self.page.wait_rect(name)
        w, h = self.page.eval("[innerWidth, innerHeight]")
        return (r["x"] / w, r["y"] / h, (r["x"] + r["w"]) / w, (r["y"] + r["h"]) / h)

    def pref_int(self, key):
        return self.page.eval("soccerPrefInt(%s, -1)" % json.dumps(key))

    def pref_string(self, key):
        return self.page.eval("soccerPrefString(%s)" % json.dumps(key))

    def consent_and_country(self):
        p = self.page
        p.wait(lambda s: s["frames"] > 2, "the first frames")
        splash = self.shot("boot-splash.png")
        self.assertGreater(splash.fraction(navy), 0.8, "the splash is the navy page")
        self.assertGreater(splash.fraction(white, (0.2, 0.4, 0.8, 0.6), 1), 0.01, "the title is drawn")
        p.wait_gone("splashScreen")
        terms = self.shot("boot-terms.png")
        self.assertGreater(terms.fraction(lambda r, g, b: g > 120 and r < 80, self.box("buttonContinue")), 0.5,
                           "the green Continue button")
        # An address opens in a new tab beside the game; closed, it hands the screen back to the game.
        p.tap("buttonPrivacyPolicy")
        deadline = time.monotonic() + 20
        while True:
            tabs = [t for t in self.browser.targets() if t["url"].endswith("/orvo/privacy-policy.html")]
            if tabs:
                break
            self.assertLess(time.monotonic(), deadline, "no tab with the privacy policy")
            time.sleep(0.1)
        self.browser.close_target(tabs[0]["id"])
        p.send("Page.bringToFront")
        # Back from the other tab the game was resumed, which brings the app-open ad.
        self.close_ad_if_shown(3)
        p.tap("buttonContinue")
        p.wait(lambda s: s["scene"] == "Menu", "the menu", timeout=60)
        self.close_ad_if_shown()
        chooser = self.shot("menu-country.png")
        self.assertGreater(chooser.distinct_colours(), 40, "the flags of the chooser")
        p.tap("listOfFlagButton5")
        p.wait(lambda s: not s["pendingWriteBack"] and s["writeBacks"] > 0, "the profile written back")
        self.assertEqual(self.pref_string("PlayerCountry"), "Brazil")

    def test_first_run_quick_match_and_reload_keep_the_profile(self):
        p = self.page
        p.open(address(self.server, "--autopilot", "--set", "matchMinutes=0", "--set", "matchSeconds=15"))
        self.consent_and_country()
        state = p.state()
        self.assertEqual((state["width"], state["height"]), (1170, 2532), "the canvas is the screen in pixels")

        # Turned on its side, the phone shows the landscape layout, and back.
        p.phone(landscape=True)
        state = p.wait(lambda s: s["width"] > s["height"], "the landscape canvas")
        self.assertEqual((state["width"], state["height"]), (2532, 1170))
        wide = self.shot("menu-landscape.png")
        p.phone()
        p.wait(lambda s: s["height"] > s["width"], "the portrait canvas")
        self.assertGreater(wide.distinct_colours(), 20)

        coins_before = max(self.pref_int("totalCoins"), 0)
        p.tap("buttonPlayMenu")
        self.close_ad_if_shown(2)
        p.tap("buttonQuickMatch")
        self.close_ad_if_shown(2)
        p.wait(lambda s: s["scene"] == "Football_Match", "the match", timeout=60)
        self.close_ad_if_shown(2)
        p.wait(lambda s: s["time"] - s["sceneStart"]["Football_Match"] > 6, "play under way", timeout=120)
        match = self.shot("match-portrait.png")
        self.assertGreater(match.fraction(grass), 0.25, "the pitch fills the view")

        p.wait_rect("buttonPlayAgain", timeout=300)
        self.close_ad_if_shown(3)
        p.wait(lambda s: not s["pendingWriteBack"], "the result written back")
        result = self.shot("match-result.png")
        self.assertGreater(result.distinct_colours(), 20)
        self.assertEqual(self.pref_int("played"), 1)
        coins = self.pref_int("totalCoins")
        self.assertGreaterEqual(coins, coins_before)
        self.assertEqual(coins % 100, 0)

        # A reload reads the profile back from the browser's storage: no consent, the same country and coins.
        p.reload()
        p.wait(lambda s: s["scene"] == "Menu", "the menu after the reload", timeout=60)
        self.assertEqual(self.pref_string("PlayerCountry"), "Brazil")
        self.assertEqual(self.pref_int("totalCoins"), coins)
        self.assertEqual(self.pref_int("played"), 1)
        self.close_ad_if_shown()
        p.wait_rect("textCoins")
        self.shot("menu-after-reload.png")

    def test_squad_store_and_modes_open_and_close_by_touch(self):
        p = self.page
        p.open(address(self.server, "--scene", "Menu"))
        p.wait(lambda s: s["scene"] == "Menu" and s["frames"] > 2, "the menu")
        self.close_ad_if_shown(2)
        p.tap("listOfFlagButton5")
        self.close_ad_if_shown(2)
        for button, page in (("buttonTeam", "teamPage"), ("buttonShop", "shopPage")):
            p.tap(button)
            p.wait_rect(page)
            self.close_ad_if_shown(2)
            shot = self.shot("menu-%s.png" % page)
            self.assertGreater(shot.distinct_colours(), 20, page)
            p.tap("buttonBack")
            p.wait_gone(page)
            self.close_ad_if_shown(1)
        # The modes page: a new player's tournament is still locked.
        p.tap("buttonPlayMenu")
        p.wait_rect("buttonQuickMatch")
        self.assertIsNotNone(p.rect("lockTournament"))

    def test_a_share_copies_its_text_to_the_clipboard(self):
        p = self.page
        p.send("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
               origin=self.server.base.rstrip("/"))
        p.open(address(self.server, "--scene", "Services_Showcase"))
        p.wait(lambda s: s["scene"] == "Services_Showcase" and s["frames"] > 2, "the services page")
        self.close_ad_if_shown(2)
        p.tap("buttonShareG")
        deadline = time.monotonic() + 20
        while not p.eval("Module.soccerLastCopied || ''"):
            self.assertLess(time.monotonic(), deadline, "nothing was copied")
            time.sleep(0.1)
        copied = p.eval("Module.soccerLastCopied")
        self.assertIn("http", copied)
        self.assertEqual(p.eval("navigator.clipboard.readText()"), copied)

    def test_a_swipe_of_touch_events_scores_in_the_mini_game(self):
        p = self.page
        p.open(address(self.server, "--scene", "FootballMini"))
        p.wait(lambda s: s["scene"] == "FootballMini" and s["frames"] > 2, "the mini-game")
        level = self.pref_int("Level")
        p.tap("buttonTargetPageOk")
        p.wait_gone("buttonTargetPageOk")
        # A drag counts only once the ball waits on its spot, which the swipe hint shows.
        p.wait_rect("helpDraw")
        # From the ball out past the right post and curling in, as a finger draws it.
        legs = [p.eval("soccerWorldToScreen(%g, %g, %g)" % w) for w in ((0, 0, 1), (4.5, 0, 10), (0.5, 0, 21))]
        path = [legs[0]]
        for a, b in zip(legs, legs[1:]):
            path += [{"x": a["x"] + (b["x"] - a["x"]) * i / 12, "y": a["y"] + (b["y"] - a["y"]) * i / 12}
                     for i in range(1, 13)]
        p.touch("touchStart", [(path[0]["x"], path[0]["y"], 0)])
        for point in path[1:]:
            time.sleep(0.02)
            p.touch("touchMove", [(point["x"], point["y"], 0)])
        p.touch("touchEnd", [])
        # The goal ends the level: an interstitial, then the practice page with the next level stored.
        self.close_ad_if_shown(30)
        p.wait(lambda s: self.pref_int("Level") > max(level, 1), "the level won", timeout=60)
        self.shot("minigame-goal.png")

    def test_two_fingers_steer_and_pass_and_a_hidden_tab_pauses(self):
        p = self.page
        p.open(address(self.server, "--scene", "Football_Match"))
        p.wait(lambda s: s["scene"] == "Football_Match" and s["timeScale"] > 0 and s["frames"] > 5, "the match")
        stick = p.wait_rect("UjoyStick")
        cx, cy = stick["x"] + stick["w"] / 2, stick["y"] + stick["h"] / 2
        p.touch("touchStart", [(cx, cy, 0)])
        p.touch("touchMove", [(cx + stick["w"] * 0.4, cy - stick["h"] * 0.4, 0)])
        axes = self.wait_axes(lambda a: a[0] > 0.3 and a[1] > 0.3)
        # A second finger taps PASS while the first still steers.
        pass_button = p.wait_rect("PassButton")
        px, py = pass_button["x"] + pass_button["w"] / 2, pass_button["y"] + pass_button["h"] / 2
        held = (cx + stick["w"] * 0.4, cy - stick["h"] * 0.4, 0)
        p.touch("touchStart", [held, (px, py, 1)])
        time.sleep(0.2)
        # The protocol lifts a finger by leaving it out of the next move.
        p.touch("touchMove", [held])
        time.sleep(0.2)
        axes = p.eval("soccerJoystick('UjoyStick')")
        self.assertGreater(axes[0], 0.3, "the stick is still held after the other finger left")
        p.touch("touchEnd", [])
        self.wait_axes(lambda a: abs(a[0]) < 0.01 and abs(a[1]) < 0.01)

        # The tab hidden: the game pauses (its focus and pause hooks run); shown again, it goes on.
        p.eval("Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});"
               "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});"
               "document.dispatchEvent(new Event('visibilitychange'))")
        p.wait(lambda s: s["timeScale"] == 0, "the game paused")

    def wait_axes(self, predicate, timeout=10):
        deadline = time.monotonic() + timeout
        axes = None
        while time.monotonic() < deadline:
            axes = self.page.eval("soccerJoystick('UjoyStick')")
            if axes and predicate(axes):
                return axes
            time.sleep(0.05)
        raise BrowserError("the joystick reads %s" % axes)


if __name__ == "__main__":
    unittest.main(verbosity=2)
