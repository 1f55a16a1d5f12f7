"""Checks the pictures and the index of a batch in a real browser (Chromium, headless, driven
through the DevTools protocol on a pipe) and against LibreCAD's pictures of the same DXF files.

  browser_check.py pictures FOLDER DXF...
      For each DXF, loads its picture (the SVG beside it) into the browser at the picture's own
      size and takes a screenshot (FOLDER/NAME.png). Checks that the picture is not blank; that its
      dark pixels lie within the drawing's stored extents (the picture's margin of 20 units
      around them, less 3 pixels for a line's width and a glyph's edge); and that it matches
      LibreCAD's picture of the DXF (dxf2pdf on Qt's offscreen platform, then pdftoppm) at the
      same scale, both without texts and shapes: the two are aligned by the shift (up to 60
      pixels) at which their dark pixels overlap most, and then at least OURS_NEAR of the SVG's
      dark pixels lie within 3 pixels of one of LibreCAD's, and THEIRS_NEAR of LibreCAD's near
      one of the SVG's.
  browser_check.py index PAGE SCREENSHOT ROWS FILTER NAME...
      Loads the index PAGE, takes a screenshot of it, checks that it has ROWS rows, that the
      failed and refused rows are red and show their reason, and that the pictures load lazily;
      then types FILTER into the page's filter field, key by key, and checks that the rows left
      are exactly those of the drawings NAME...; then that sorting by the Size column orders
      the rows by size.
  browser_check.py texts SVG SCREENSHOT TEXT...
      Loads the picture SVG, takes a screenshot, and checks that it holds each TEXT as a text
      element's text, draws dark pixels, and that no script element is in it and no script ran.

Prints what it finds. Exit code 0: passed; 1: failed; 77: Chromium, LibreCAD, pdftoppm, Pillow or
NumPy is missing.
"""

import base64
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import numpy
    from PIL import Image
except ImportError as missing:
    print(f"{missing.name} is not installed")
    sys.exit(77)

# The share of the SVG's dark pixels that must lie near a dark pixel of LibreCAD's picture, and
# the share of LibreCAD's that must lie near the SVG's. Measured on the three reference drawings
# at Release 12 (r2.6_dim, r2.6_entities, r9_entities): 0.881, 0.993 and 0.993 of the SVG's;
# 0.714, 0.994 and 0.988 of LibreCAD's, which draws each DIMENSION anew from its values (its
# text left out), where the SVG draws the dimension's block (whose texts are left out of both
# pictures).
OURS_NEAR = 0.85
THEIRS_NEAR = 0.70
NEAR = 3  # pixels
# The kinds whose pictures differ by design: texts (in other glyphs) and shapes (a marker in the
# SVG, the shape file's strokes or nothing in LibreCAD). The pictures are compared without them.
UNLIKE = {"TEXT", "ATTRIB", "ATTDEF", "SHAPE"}
MARGIN = 20  # the picture's margin around the extents, in its units (kPictureMargin)
DARK = 128


class Findings:
    def __init__(self):
        self.failures = []

    def fail(self, text):
        self.failures.append(text)
        print("FAIL " + text)


class Browser:
    """Chromium headless, its DevTools protocol on file descriptors 3 (commands) and 4 (replies)."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="morvane-chromium-")
        commands_read, self.commands = os.pipe()
        self.replies, replies_write = os.pipe()

        def descriptors():  # copies first: a pipe's own descriptor may be 3 or 4
            commands, replies = os.dup(commands_read), os.dup(replies_write)
            os.dup2(commands, 3)
            os.dup2(replies, 4)

        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--no-first-run", "--hide-scrollbars", "--force-device-scale-factor=1",
             f"--user-data-dir={self.profile}", "about:blank"],
            preexec_fn=descriptors, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_read)
        os.close(replies_write)
        self.next_id = 0
        self.buffer = b""
        self.events = []
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.send("Page.enable", session=self.session)
        self.send("Runtime.enable", session=self.session)

    def message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.replies, 1 << 16)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def send(self, method, params=None, session=None):
        self.next_id += 1
        command = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            command["sessionId"] = session
        os.write(self.commands, json.dumps(command).encode() + b"\0")
        while True:
            reply = self.message()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]
            self.events.append(reply)

    def page(self, method, params=None):
        return self.send(method, params, self.session)

    def open(self, path, width, height):
        self.page("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.events = []
        self.page("Page.navigate", {"url": "file://" + os.path.abspath(path)})
        while not any(e.get("method") == "Page.loadEventFired" for e in self.events):
            self.events.append(self.message())

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def screenshot(self, path):
        data = base64.b64decode(self.page("Page.captureScreenshot", {"format": "png"})["data"])
        with open(path, "wb") as file:
            file.write(data)
        return Image.open(io.BytesIO(data)).convert("L")

    def close(self):
        try:
            self.send("Browser.close")
        except RuntimeError:
            pass
        self.process.wait(timeout=30)
        shutil.rmtree(self.profile, ignore_errors=True)


def dark(image):
    return numpy.asarray(image) < DARK


def svg_size(svg):
    with open(svg, encoding="utf-8") as file:
        head = file.read(400)
    found = re.search(r'<svg [^>]*width="([0-9.]+)" height="([0-9.]+)"', head)
    return float(found.group(1)), float(found.group(2))


def near(mask, radius):
    """The pixels within `radius` (a square) of a pixel of `mask`."""
    grown = mask.copy()
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            grown |= numpy.roll(numpy.roll(mask, dy, 0), dx, 1)
    return grown


def aligned(ours, theirs, reach=60):
    """`theirs` placed on a canvas of `ours`' size, shifted to overlap `ours` most."""
    height, width = ours.shape
    canvas = numpy.zeros((height + 2 * reach, width + 2 * reach), bool)
    # Both pictures centre the drawing: the middle of LibreCAD's page, on the middle of ours.
    h, w = min(theirs.shape[0], canvas.shape[0]), min(theirs.shape[1], canvas.shape[1])
    top, left = (theirs.shape[0] - h) // 2, (theirs.shape[1] - w) // 2
    at_top, at_left = (canvas.shape[0] - h) // 2, (canvas.shape[1] - w) // 2
    canvas[at_top:at_top + h, at_left:at_left + w] = theirs[top:top + h, left:left + w]
    padded = numpy.zeros_like(canvas)
    padded[reach:reach + height, reach:reach + width] = ours
    correlation = numpy.fft.ifft2(numpy.fft.fft2(padded) * numpy.conj(numpy.fft.fft2(canvas))).real
    best, shift = -1, (0, 0)
    for dy in range(-2 * reach, 2 * reach + 1):
        for dx in range(-2 * reach, 2 * reach + 1):
            if correlation[dy, dx] > best:
                best, shift = correlation[dy, dx], (dy, dx)
    moved = numpy.roll(numpy.roll(canvas, shift[0], 0), shift[1], 1)
    return moved[reach:reach + height, reach:reach + width]


def extents(dxf):
    """The HEADER's $EXTMIN and $EXTMAX: (x, y) each."""
    with open(dxf, encoding="cp1252", errors="replace", newline="") as file:
        lines = [line.strip() for line in file.read().replace("\r\n", "\n").split("\n")]
    found = {}
    for name in ("$EXTMIN", "$EXTMAX"):
        at = lines.index(name)
        found[name] = (float(lines[at + 2]), float(lines[at + 4]))
    return found["$EXTMIN"], found["$EXTMAX"]


def librecad_picture(dxf, folder, width, height):
    """LibreCAD's picture of `dxf`, its entities of UNLIKE kinds and its dimensions' texts left out, at the SVG's scale: the drawing centred on its page at as many
    mm a unit as the SVG has pixels a unit, over 10, and the page drawn by pdftoppm at 254 dots an
    inch, 10 pixels a mm."""
    copy = os.path.join(folder, "librecad-" + os.path.basename(dxf))
    with open(dxf, encoding="cp1252", errors="replace", newline="") as file:
        lines = file.read().split("\r\n")
    kept, skipping, kind = [], False, ""
    for code, value in zip(lines[0::2], lines[1::2]):
        if code.strip() == "0":
            skipping, kind = value in UNLIKE, value
        if kind == "DIMENSION" and code.strip() == "1":
            value = " "  # LibreCAD then draws the dimension without its text
        if not skipping:
            kept += [code, value]
    with open(copy, "w", encoding="cp1252", newline="") as file:
        file.write("\r\n".join(kept))
    low, high = extents(dxf)
    pixels_a_unit = (max(width, height) - 2 * MARGIN) / max(high[0] - low[0], high[1] - low[1])
    subprocess.run(["librecad", "dxf2pdf", "-m", "-c", "-s", f"{pixels_a_unit / 10:.6f}",
                    os.path.basename(copy)], cwd=folder, check=True, timeout=120,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    pdf = copy[:-4] + ".pdf"
    subprocess.run(["pdftoppm", "-gray", "-r", "254", "-singlefile", "-png", pdf, copy[:-4]], check=True)
    return Image.open(copy[:-4] + ".png").convert("L")


def run_pictures(arguments):
    findings = Findings()
    folder, dxfs = arguments[0], arguments[1:]
    os.makedirs(folder, exist_ok=True)
    browser = Browser()
    try:
        for dxf in dxfs:
            svg = dxf[:-4] + ".svg"
            width, height = svg_size(svg)
            pixels = (round(width), round(height))
            browser.open(svg, *pixels)
            ours = dark(browser.screenshot(os.path.join(folder, os.path.basename(svg)[:-4] + ".png")))
            count = int(ours.sum())
            if count < 100:
                findings.fail(f"{svg}: the picture is blank ({count} dark pixels)")
                continue
            inside = numpy.zeros_like(ours)
            inside[MARGIN - NEAR:pixels[1] - MARGIN + NEAR, MARGIN - NEAR:pixels[0] - MARGIN + NEAR] = True
            outside = int((ours & ~inside).sum())
            if outside:
                findings.fail(f"{svg}: {outside} of {count} dark pixels lie outside the drawing's extents")
            # Without the texts and shapes, on both sides.
            browser.evaluate("document.querySelectorAll('text, .shape').forEach(e => e.remove())")
            ours = dark(browser.screenshot(os.path.join(folder, os.path.basename(svg)[:-4] + "-lines.png")))
            count = int(ours.sum())
            theirs = dark(librecad_picture(dxf, folder, *pixels))
            theirs = aligned(ours, theirs)
            ours_near = float((ours & near(theirs, NEAR)).sum()) / max(1, count)
            theirs_near = float((theirs & near(ours, NEAR)).sum()) / max(1, int(theirs.sum()))
            print(f"note {svg}: {count} dark pixels, {outside} outside the extents; LibreCAD's picture "
                  f"{int(theirs.sum())}; ours near LibreCAD's {ours_near:.3f}, LibreCAD's near ours {theirs_near:.3f}")
            if ours_near < OURS_NEAR or theirs_near < THEIRS_NEAR:
                findings.fail(f"{svg}: {ours_near:.3f} of its dark pixels lie near LibreCAD's (at least {OURS_NEAR}), "
                              f"{theirs_near:.3f} of LibreCAD's near its (at least {THEIRS_NEAR})")
    finally:
        browser.close()
    return findings


ROWS = "Array.from(document.querySelectorAll('#drawings tbody tr'))"


def run_index(arguments):
    findings = Findings()
    page, screenshot, rows, typed, names = arguments[0], arguments[1], int(arguments[2]), arguments[3], arguments[4:]
    browser = Browser()
    try:
        browser.open(page, 1280, 900)
        browser.screenshot(screenshot)
        found = browser.evaluate(ROWS + ".length")
        if found != rows:
            findings.fail(f"{page}: {found} rows, not {rows}")
        bad = browser.evaluate(ROWS + ".filter(r => r.className === 'bad')"
                               ".map(r => [getComputedStyle(r.cells[3]).color, r.cells[3].textContent])")
        for colour, outcome in bad:
            if colour != "rgb(176, 0, 0)" or ": " not in outcome:
                findings.fail(f"{page}: the row of {outcome!r} is {colour}, or shows no reason")
        lazy = browser.evaluate("Array.from(document.images).every(i => i.loading === 'lazy')")
        if not lazy:
            findings.fail(f"{page}: a picture is not loaded lazily")
        browser.evaluate("document.getElementById('filter').focus()")
        for key in typed:
            browser.page("Input.dispatchKeyEvent", {"type": "keyDown", "text": key, "key": key})
            browser.page("Input.dispatchKeyEvent", {"type": "keyUp", "key": key})
        left = browser.evaluate(ROWS + ".filter(r => !r.hidden).map(r => r.cells[1].textContent)")
        print(f"note {page}: {found} rows; typed {typed!r}: {len(left)} left")
        if sorted(left) != sorted(names):
            findings.fail(f"{page}: typing {typed!r} leaves {left}, not {names}")
        browser.evaluate("document.querySelectorAll('#drawings th')[6].click()")
        sizes = browser.evaluate(ROWS + ".map(r => Number(r.cells[6].textContent))")
        if sizes != sorted(sizes):
            findings.fail(f"{page}: sorting by size gives {sizes}")
    finally:
        browser.close()
    return findings


def run_texts(arguments):
    findings = Findings()
    svg, screenshot, texts = arguments[0], arguments[1], arguments[2:]
    width, height = svg_size(svg)
    browser = Browser()
    try:
        browser.open(svg, round(width), round(height))
        shown = dark(browser.screenshot(screenshot)).sum()
        held = browser.evaluate("Array.from(document.querySelectorAll('text')).map(t => t.textContent)")
        scripts = browser.evaluate("document.getElementsByTagName('script').length")
        ran = browser.evaluate("typeof window.morvaneScriptRan")
        print(f"note {svg}: texts {held}; {scripts} script elements; {int(shown)} dark pixels")
        for text in texts:
            if text not in held:
                findings.fail(f"{svg}: holds no text {text!r}")
        if scripts or ran != "undefined":
            findings.fail(f"{svg}: {scripts} script elements, and a script ran: {ran != 'undefined'}")
        if shown < 100:
            findings.fail(f"{svg}: the texts draw {int(shown)} dark pixels")
    finally:
        browser.close()
    return findings


def main(arguments):
    modes = {"pictures": run_pictures, "index": run_index, "texts": run_texts}
    if len(arguments) < 3 or arguments[0] not in modes:
        print(__doc__)
        return 2
    for tool in ("chromium", "librecad", "pdftoppm"):
        if not shutil.which(tool):
            print(f"{tool} is not installed")
            return 77
    findings = modes[arguments[0]](arguments[1:])
    print("FAILED" if findings.failures else "passed")
    return 1 if findings.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
