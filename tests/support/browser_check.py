#!/usr/bin/env python3
"""Checks a summary page of maps in a real browser (headless chromium).

Usage:
    browser_check.py PAGE.html --screenshot OUT.png [--escaped-text TEXT]... [--browser PATH]

Opens PAGE.html by file:// and checks, in the page as the browser shows it:
  - every thumbnail decodes (naturalWidth > 0), once scrolled into view (they
    load lazily);
  - every project's link to its .ctf file finds an existing file;
  - a click on the "Indexed" heading orders the rows by that figure, a second
    click reverses them (rows without the figure last both ways);
  - typing a part of one project's name in the filter hides the other rows;
  - the threshold marks exactly the rows whose indexed share is under it
    (the default 50%, then another value);
  - each TEXT given by --escaped-text appears as literal text in the table
    (a name such as "<b>bold</b>" shows its characters, not bold type);
  - the CSV file beside the page (same name, .csv), read by Python's csv
    module, has the page's rows and figures;
  - the page opened with scripts disabled shows its table, with its heading
    row and every row, and no controls.
It saves a screenshot of the page as it opens in OUT.png.

Exit status: 0 when every check passes; 1 with a line for each difference
found; 2 when the browser cannot be started or the arguments are wrong.

The browser is Debian's chromium (scripts/setup.sh installs it), or PATH
given by --browser or the environment variable VANTOREL_CHROMIUM. It runs
headless, without its sandbox (the tests run as root), in a user data folder
of its own that is removed afterwards, and is driven through its DevTools
protocol over --remote-debugging-pipe (fds 3 and 4, NUL-terminated JSON):
no module beyond Python's standard library.
"""
import argparse
import base64
import csv
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

COMMAND_SECONDS = 30


class BrowserError(Exception):
    pass


class Browser:
    """A headless chromium and its DevTools pipe."""

    def __init__(self, executable):
        self.profile = tempfile.mkdtemp(prefix="browser-check-")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def give_pipes():
            # Duplicated above 4 first, so that neither dup2 closes the other.
            read, write = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(read, 3)
            os.dup2(write, 4)

        args = [executable, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--no-default-browser-check", "--disable-extensions", "--disable-background-networking",
                "--disable-sync", "--mute-audio", "--hide-scrollbars", "--remote-debugging-pipe",
                f"--user-data-dir={self.profile}", "about:blank"]
        try:
            self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL, preexec_fn=give_pipes, pass_fds=(3, 4))
        except OSError as error:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise BrowserError(f"cannot start {executable}: {error}") from error
        finally:
            os.close(to_browser_read)
            os.close(from_browser_write)
        self.next_id = 0
        self.buffer = b""
        self.events = []

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except BrowserError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self.to_browser, self.from_browser):
            os.close(fd)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("the browser did not answer in time")
            ready, _, _ = select.select([self.from_browser], [], [], left)
            if ready:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise BrowserError("the browser closed its pipe (did it crash?)")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None, timeout=COMMAND_SECONDS):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def wait_for_event(self, method, session, timeout=COMMAND_SECONDS):
        deadline = time.monotonic() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event["method"] == method and event.get("sessionId") == session:
                    del self.events[i]
                    return event
            answer = self._read_message(deadline)
            if "method" in answer:
                self.events.append(answer)


class Tab:
    """A page of the browser, opened at a URL."""

    def __init__(self, browser, url, scripts=True):
        self.browser = browser
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.send("Page.enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": 1400, "height": 900, "deviceScaleFactor": 1, "mobile": False})
        if not scripts:
            self.send("Emulation.setScriptExecutionDisabled", {"value": True})
        browser.events.clear()
        self.send("Page.navigate", {"url": url})
        browser.wait_for_event("Page.loadEventFired", self.session)

    def send(self, method, params=None):
        return self.browser.send(method, params, self.session)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError("the page's script failed: " +
                               details.get("exception", {}).get("description", details.get("text", "")))
        return result["result"].get("value")


# The table as the browser shows it: per row in its current order, each
# cell's text and data-v, the links, whether it is shown and marked.
READ_ROWS = r"""
(() => {
  const table = document.getElementById('maps');
  const columns = Array.from(table.tHead.rows[0].cells).map(th => th.getAttribute('data-col'));
  return Array.from(table.tBodies[0].rows).map(row => {
    const cells = {};
    columns.forEach((column, i) => {
      const cell = row.cells[i];
      cells[column] = {
        text: cell.textContent.trim(),
        value: cell.getAttribute('data-v'),
        parts: Array.from(cell.querySelectorAll('div')).map(d => d.textContent.trim()),
        link: (cell.querySelector('a') || {}).href || null,
      };
    });
    const status = row.cells[columns.indexOf('status')];
    cells.status.text = status.firstChild ? status.firstChild.textContent.trim() : '';
    return {
      cells,
      shown: row.getClientRects().length > 0,
      marked: row.classList.contains('low'),
      image: (row.querySelector('img') || {}).src || null,
    };
  });
})()
"""

THUMBNAILS = r"""
(async () => {
  const images = Array.from(document.querySelectorAll('#maps img'));
  const failures = [];
  for (const image of images) {
    image.scrollIntoView({block: 'center'});
    const loaded = await Promise.race([
      new Promise(resolve => {
        if (image.complete && image.naturalWidth > 0) return resolve(true);
        image.addEventListener('load', () => resolve(true), {once: true});
        image.addEventListener('error', () => resolve(false), {once: true});
      }),
      new Promise(resolve => setTimeout(() => resolve(false), 10000)),
    ]);
    if (loaded) { try { await image.decode(); } catch (e) {} }
    if (!loaded || image.naturalWidth === 0) failures.push(image.getAttribute('src'));
  }
  window.scrollTo(0, 0);
  return {count: images.length, failures};
})()
"""


def file_of(url):
    """The local path of a file:// URL, or None."""
    parts = urllib.parse.urlsplit(url)
    if parts.scheme != "file" or parts.netloc not in ("", "localhost"):
        return None
    return urllib.parse.unquote(parts.path)


def share_key(row):
    value = row["cells"]["indexed"]["value"]
    return None if value is None else float(value)


class Checker:
    def __init__(self, page):
        self.page = page
        self.faults = []

    def fault(self, text):
        self.faults.append(text)
        print(f"browser_check: {text}", file=sys.stderr)

    def rows(self, tab):
        return tab.evaluate(READ_ROWS)

    def check_thumbnails(self, tab, rows):
        result = tab.evaluate(THUMBNAILS)
        for src in result["failures"]:
            self.fault(f"thumbnail not decoded: {src}")
        with_picture = sum(1 for row in rows if row["image"])
        if result["count"] != with_picture:
            self.fault(f"{result['count']} thumbnails for {with_picture} rows with a picture")
        for row in rows:
            link = row["cells"]["picture"]["link"]
            if row["image"] and link != row["image"]:
                self.fault(f"the thumbnail {row['image']} opens {link}, not the picture itself")

    def check_links(self, rows):
        for row in rows:
            link = row["cells"]["project"]["link"]
            name = row["cells"]["project"]["text"]
            if link is None:
                continue
            path = file_of(link)
            if path is None or not path.endswith(".ctf") or not os.path.isfile(path):
                self.fault(f"the link of {name!r} ({link}) finds no .ctf file")

    def check_sorting(self, tab):
        for click, order in ((1, "ascending"), (2, "descending")):
            tab.evaluate("document.querySelector('#maps th[data-col=indexed]').click()")
            rows = self.rows(tab)
            keys = [share_key(row) for row in rows]
            known = [key for key in keys if key is not None]
            expected = sorted(known, reverse=order == "descending")
            if known != expected or keys[len(known):] != [None] * (len(keys) - len(known)):
                self.fault(f"after {click} click(s) on Indexed the rows are not {order}: {keys}")
            for row in rows:
                key = share_key(row)
                if key is not None and row["cells"]["indexed"]["text"] != f"{key * 100:.1f}%":
                    self.fault(f"indexed share {row['cells']['indexed']['text']} shown for {key}")

    def check_filter(self, tab, rows):
        names = [row["cells"]["project"]["text"] for row in rows]
        part = None
        for name in names:
            for word in Path(name).stem.split():
                matches = sum(1 for other in names if word.lower() in other.lower())
                if len(word) >= 2 and 0 < matches < len(names):
                    part = word
                    break
            if part:
                break
        # A part that tells rows apart where there is one; a whole name, and a
        # text in no name, in any case.
        parts = ([part] if part else []) + [names[0], "\u2400 in no name"]
        for part in parts:
            tab.evaluate("document.getElementById('filter').focus()")
            tab.send("Input.insertText", {"text": part})
            for row in self.rows(tab):
                name = row["cells"]["project"]["text"]
                if row["shown"] != (part.lower() in name.lower()):
                    self.fault(f"filter {part!r}: {name!r} is {'shown' if row['shown'] else 'hidden'}")
            tab.evaluate("(() => { const f = document.getElementById('filter'); f.value = '';"
                         " f.dispatchEvent(new Event('input')); })()")
        if not all(row["shown"] for row in self.rows(tab)):
            self.fault("rows stay hidden once the filter is empty")

    def check_marks(self, tab):
        rows = self.rows(tab)
        shares = sorted({share_key(row) for row in rows if share_key(row) is not None})
        # The default, then a threshold between two rows' shares.
        limits = [None]
        if len(shares) >= 2:
            limits.append(round((shares[0] + shares[1]) * 50, 1))
        for limit in limits:
            if limit is not None:
                tab.evaluate("(() => { const t = document.getElementById('threshold');"
                             f" t.value = '{limit}'; t.dispatchEvent(new Event('input')); }})()")
            else:
                limit = float(tab.evaluate("document.getElementById('threshold').value"))
                if limit != 50:
                    self.fault(f"the threshold starts at {limit}, not 50")
            for row in self.rows(tab):
                key = share_key(row)
                should = key is not None and key < limit / 100
                if row["marked"] != should:
                    self.fault(f"threshold {limit}%: {row['cells']['project']['text']!r} (indexed {key}) "
                               f"is {'marked' if row['marked'] else 'not marked'}")

    def check_escaped(self, tab, texts):
        table_text = tab.evaluate("document.getElementById('maps').textContent")
        for text in texts:
            if text not in table_text:
                self.fault(f"{text!r} is not shown as text in the table")
        if tab.evaluate("document.querySelectorAll('#maps tbody b, #maps tbody script').length"):
            self.fault("a text from a file was taken as HTML (the table has <b> or <script> elements)")

    def check_csv(self, rows):
        csv_path = Path(self.page).with_suffix(".csv")
        try:
            raw = csv_path.read_bytes()
        except OSError as error:
            self.fault(f"no CSV file beside the page: {csv_path}: {error.strerror}")
            return
        if not raw.startswith(b"\xef\xbb\xbf"):
            self.fault(f"{csv_path} has no byte-order mark")
        lines = list(csv.DictReader(raw.decode("utf-8-sig").splitlines(keepends=True)))
        if len(lines) != len(rows):
            self.fault(f"{csv_path} has {len(lines)} rows, the page {len(rows)}")

        def plain(text):
            # A text kept from a spreadsheet's formulas by an apostrophe; line ends as HTML reads them.
            text = text.replace("\r\n", "\n").replace("\r", "\n").strip()
            return text[1:] if text[:1] == "'" and text[1:2] in ("=", "+", "-", "@") else text

        for line, row in zip(lines, rows):
            cells = row["cells"]
            name = cells["project"]["text"]
            grid = f"{line['X cells']} \u00d7 {line['Y cells']}" if line["X cells"] else ""
            step = line["X step"] if line["X step"] == line["Y step"] else f"{line['X step']} \u00d7 {line['Y step']}"
            phases = "; ".join(cells["phases"]["parts"])
            message = cells["status"]["parts"][0] if cells["status"]["parts"] else ""
            pairs = [
                ("Project", plain(line["Project"]), name),
                ("Folder", plain(line["Folder"]), cells["folder"]["text"]),
                ("Status", line["Status"], cells["status"]["text"]),
                ("Message", plain(line["Message"]), message.replace("\r\n", "\n")),
                ("Grid", grid, cells["grid"]["text"]),
                ("Step", step if line["X step"] else "", cells["step"]["text"]),
                ("Points", line["Points"], cells["points"]["text"]),
                ("Indexed (%)", line["Indexed (%)"] + "%" if line["Indexed (%)"] else "", cells["indexed"]["text"]),
                ("Phases", plain(line["Phases"]), phases),
                ("Mean band contrast", line["Mean band contrast"], cells["contrast"]["text"]),
                ("Mean MAD", line["Mean MAD"], cells["mad"]["text"]),
                (".ctf size (bytes)", line[".ctf size (bytes)"], cells["size"]["value"] or ""),
                (".ctf time", line[".ctf time"], cells["time"]["text"]),
            ]
            if bool(line["Picture"]) != bool(row["image"]):
                self.fault(f"{name!r}: the CSV names the picture {line['Picture']!r}, the page shows "
                           f"{'a' if row['image'] else 'no'} thumbnail")
            if bool(line[".ctf file"]) != bool(cells["project"]["link"]):
                self.fault(f"{name!r}: the CSV names the .ctf file {line['.ctf file']!r}, the page "
                           f"{'links' if cells['project']['link'] else 'does not link'} it")
            for column, in_csv, on_page in pairs:
                if in_csv != on_page:
                    self.fault(f"{name!r}: {column} is {in_csv!r} in the CSV, {on_page!r} on the page")
            if line["Indexed (%)"] and cells["indexed"]["value"] is not None:
                if abs(float(line["Indexed (%)"]) - 100 * float(cells["indexed"]["value"])) > 0.05:
                    self.fault(f"{name!r}: indexed share {line['Indexed (%)']} in the CSV, "
                               f"{cells['indexed']['value']} on the page")

    def check_without_script(self, browser, url, row_count):
        tab = Tab(browser, url, scripts=False)
        root = tab.send("DOM.getDocument", {"depth": 0})["root"]["nodeId"]

        def nodes(selector):
            return tab.send("DOM.querySelectorAll", {"nodeId": root, "selector": selector})["nodeIds"]

        def laid_out(node):
            try:
                tab.send("DOM.getBoxModel", {"nodeId": node})
                return True
            except BrowserError:
                return False

        headings = nodes("#maps thead th")
        body_rows = nodes("#maps tbody tr")
        if not headings or not all(laid_out(node) for node in headings):
            self.fault("without scripts the table's heading row is not shown")
        if len(body_rows) != row_count or not all(laid_out(node) for node in body_rows):
            self.fault(f"without scripts {len(body_rows)} rows are in the table, not {row_count} shown")
        if any(laid_out(node) for node in nodes("#controls")):
            self.fault("without scripts the page shows controls that cannot work")
        if nodes("#maps th[aria-sort], #maps th.sortable"):
            self.fault("scripts ran although they were disabled (the check itself is wrong)")

    def run(self, browser, screenshot, escaped):
        url = Path(self.page).resolve().as_uri()
        tab = Tab(browser, url)
        rows = self.rows(tab)
        if not rows:
            self.fault("the page's table has no rows")
            return
        self.check_thumbnails(tab, rows)
        shot = tab.send("Page.captureScreenshot", {"format": "png"})
        Path(screenshot).write_bytes(base64.b64decode(shot["data"]))
        self.check_links(rows)
        self.check_csv(rows)
        self.check_escaped(tab, escaped)
        self.check_filter(tab, rows)
        self.check_marks(tab)
        self.check_sorting(tab)
        self.check_without_script(browser, url, len(rows))


def main():
    parser = argparse.ArgumentParser(description="Checks a summary page of maps in headless chromium.")
    parser.add_argument("page", help="the page (FILE.html; its CSV is FILE.csv beside it)")
    parser.add_argument("--screenshot", required=True, help="where the page's screenshot goes (PNG)")
    parser.add_argument("--escaped-text", action="append", default=[], metavar="TEXT",
                        help="a text from a file that the table must show as text (repeatable)")
    parser.add_argument("--browser", default=os.environ.get("VANTOREL_CHROMIUM", "chromium"),
                        help="the chromium program (default: $VANTOREL_CHROMIUM or chromium)")
    args = parser.parse_args()
    if not os.path.isfile(args.page):
        print(f"browser_check: no page at {args.page}", file=sys.stderr)
        return 2
    executable = shutil.which(args.browser)
    if executable is None:
        print(f"browser_check: no browser {args.browser!r} (scripts/setup.sh installs chromium)", file=sys.stderr)
        return 2
    checker = Checker(args.page)
    try:
        browser = Browser(executable)
    except BrowserError as error:
        print(f"browser_check: {error}", file=sys.stderr)
        return 2
    try:
        checker.run(browser, args.screenshot, args.escaped_text)
    except BrowserError as error:
        checker.fault(str(error))
    finally:
        browser.close()
    if checker.faults:
        print(f"browser_check: {args.page}: {len(checker.faults)} difference(s)", file=sys.stderr)
        return 1
    print(f"browser_check: {args.page}: every check passed; screenshot in {args.screenshot}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
