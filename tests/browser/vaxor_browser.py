"""What every browser flow needs: a site, `vaxor serve` on a free loopback port, and headless
Chromium driven through chromedriver, all started and stopped by the flow itself.

A flow is one file `flow_<name>.py` in this folder with a function `run(context)` that ends in
`sys.exit(vaxor_browser.main(sys.modules[__name__]))`; ctest runs each file with `--vaxor BINARY`.
See docs/architecture.md, "Browser flows".
"""

import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request
from contextlib import contextmanager

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class FlowFailure(AssertionError):
    """A check of a flow that did not hold."""


def check(condition, message):
    if not condition:
        raise FlowFailure(message)


def run_command(args, **kwargs):
    """Runs a command; its output is shown only when it fails."""
    done = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        raise FlowFailure(f"{' '.join(map(str, args))} failed ({done.returncode}):\n"
                          f"{done.stdout}\n{done.stderr}")
    return done


class Server:
    """`vaxor serve` for one site on a free loopback port, until stop()."""

    def __init__(self, binary, site, extra=()):
        self.process = subprocess.Popen(
            [binary, "serve", "--site", site, "--listen", "127.0.0.1:0", "--quiet", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        marker = "at http://127.0.0.1:"
        if marker not in line:
            self.process.kill()
            raise FlowFailure(f"vaxor serve did not start: {line}{self.process.stderr.read()}")
        self.port = int(line.split(marker, 1)[1].split("/", 1)[0])
        self.origin = f"http://127.0.0.1:{self.port}"

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                raise FlowFailure("vaxor serve did not stop on SIGTERM")
        errors = self.process.stderr.read()
        check(self.process.returncode == 0, f"vaxor serve ended with {self.process.returncode}")
        return errors


@contextmanager
def browser():
    """Headless Chromium with a fresh profile; the console log is kept for console_errors()."""
    profile = tempfile.mkdtemp(prefix="vaxor-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_page_load_timeout(60)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def console_errors(driver):
    """The console entries of level SEVERE since the last call. The browser's own request for
    /favicon.ico is no error of the page, which never links one."""
    return [e["message"] for e in driver.get_log("browser")
            if e["level"] == "SEVERE" and "/favicon.ico " not in e["message"]]


def fetch(url):
    """The HTTP status of a GET and the address it ended at, redirections followed."""
    try:
        with urllib.request.urlopen(url, timeout=30) as answer:
            return answer.status, answer.geturl()
    except urllib.error.HTTPError as error:
        return error.code, error.geturl()


def same_site(url, origin):
    return url.startswith(origin + "/")


def page_links(driver):
    """The addresses of the page's links, pictures, scripts, style sheets and frames, resolved."""
    script = """
        const out = [];
        for (const a of document.querySelectorAll('a[href]')) out.push(['link', a.href]);
        for (const i of document.querySelectorAll('img[src]')) out.push(['picture', i.src]);
        for (const s of document.querySelectorAll('script[src]')) out.push(['script', s.src]);
        for (const l of document.querySelectorAll('link[href]')) out.push(['style', l.href]);
        for (const f of document.querySelectorAll('iframe[src]')) out.push(['frame', f.src]);
        return out;"""
    return [(kind, url.split("#", 1)[0]) for kind, url in driver.execute_script(script)
            if not url.startswith(("javascript:", "mailto:"))]


def broken_pictures(driver):
    """Pictures of the page that the browser could not show."""
    return driver.execute_script("""
        return Array.from(document.images)
            .filter(i => i.src && !(i.complete && i.naturalWidth > 0)).map(i => i.src);""")


def check_page(driver, origin, skip=lambda url: False, checked=None):
    """Every link and picture of the current page that points into the site answers 200, every
    picture shows, and the console shows no error. `skip(url)` leaves out addresses that a flow
    knows to be served elsewhere; `checked` is a set of addresses already seen."""
    checked = set() if checked is None else checked
    title = driver.current_url
    errors = console_errors(driver)
    check(not errors, f"{title}: the console shows errors:\n" + "\n".join(errors))
    broken = broken_pictures(driver)
    check(not broken, f"{title}: pictures that do not show:\n" + "\n".join(broken))
    for kind, url in page_links(driver):
        if not same_site(url, origin) or skip(url) or url in checked:
            continue
        checked.add(url)
        status, final = fetch(url)
        check(status == 200, f"{title}: the {kind} {url} answers {status}")
        check(same_site(final, origin), f"{title}: the {kind} {url} leads out of the site to {final}")
    return checked


def open_page(driver, url):
    driver.get(url)
    check(driver.execute_script("return document.readyState") == "complete",
          f"{url} did not finish loading")


def find_link(driver, predicate, what):
    """The first link whose address satisfies `predicate`."""
    for link in driver.find_elements(By.CSS_SELECTOR, "a[href]"):
        href = link.get_attribute("href") or ""
        if predicate(href):
            return href
    raise FlowFailure(f"{driver.current_url}: no {what} link")


class Context:
    """What a flow gets: the vaxor binary, a scratch folder and helpers to make sites."""

    def __init__(self, vaxor, scratch):
        self.vaxor = vaxor
        self.scratch = scratch

    def demo_site(self, name="demo"):
        """A new site folder from the demo site (unpublished)."""
        folder = os.path.join(self.scratch, name)
        run_command([self.vaxor, "init", folder, "--no-dictionary"])
        return folder

    def set_site_url(self, site, url):
        """Points the site's SiteUrl at the server the flow started, before publishing."""
        settings = json.load(open(os.path.join(site, "site.json"), encoding="utf-8"))
        connstr = dict(part.split("=", 1) for part in settings["connstr"].split(";") if part)
        database = os.path.join(site, connstr["Database"])
        with sqlite3.connect(database) as db:
            db.execute("UPDATE Config SET SiteUrl=?", (url,))

    def publish(self, site):
        run_command([self.vaxor, "publish", "--site", site, "all"])

    @contextmanager
    def serve(self, site, extra=()):
        server = Server(self.vaxor, site, extra)
        try:
            yield server
        finally:
            errors = server.stop()
            check(not errors.strip(), f"vaxor serve reported errors:\n{errors}")


def main(flow_module):
    """Runs one flow with a scratch folder and reports on one line, as ctest shows it."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--vaxor", required=True)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="vaxor-flow-")
    started = time.monotonic()
    try:
        flow_module.run(Context(args.vaxor, scratch))
    except FlowFailure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        print("0 passed, 1 failed")
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"flow passed in {time.monotonic() - started:.1f} s")
    print("1 passed, 0 failed")
    return 0
