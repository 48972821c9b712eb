"""The member's portal in a browser: a member signs in and opens the portal, adds a page,
renames it, adds a catalogue module and a feed typed by address (both the site's own feed of its
newest articles), sees their items, removes a module and a page, and reloads: everything is as
left. A second member sees none of it."""

import hashlib
import json
import os
import sqlite3
import sys

from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

import vaxor_browser as vb

MEMBERS = [("李小龙", "secret12"), ("王五", "secret34")]


def wait(driver, condition, what, seconds=30):
    try:
        # The portal redraws its tab bar and module area in place: an element read while it is
        # being replaced is read again.
        return WebDriverWait(
            driver, seconds, ignored_exceptions=(NoSuchElementException, StaleElementReferenceException)
        ).until(condition)
    except Exception as error:
        raise vb.FlowFailure(f"{driver.current_url}: {what} ({error.__class__.__name__})")


def site_database(site):
    settings = json.load(open(os.path.join(site, "site.json"), encoding="utf-8"))
    connstr = dict(part.split("=", 1) for part in settings["connstr"].split(";") if part)
    return os.path.join(site, connstr["Database"])


def allow_loopback_feeds(site):
    """The portal reads the site's own feed from 127.0.0.1, which sites refuse by default."""
    path = os.path.join(site, "site.json")
    settings = json.load(open(path, encoding="utf-8"))
    settings.setdefault("fetch", {})["allow_private_addresses"] = True
    with open(path, "w", encoding="utf-8") as f:
        json.dump(settings, f, ensure_ascii=False, indent=2)


def add_members(database):
    """Members of an older member table: their passwords as the 16-digit digest."""
    with sqlite3.connect(database) as db:
        for name, password in MEMBERS:
            digest = hashlib.md5(password.encode("gbk")).hexdigest()[8:24]
            db.execute("INSERT INTO [User] (UserName, Password, Question, Answer, UserDomain, Email, "
                       "UserPage) VALUES (?, ?, 'q', ?, ?, 'm@example.com', '|新建页1§1')",
                       (name, digest, digest, hashlib.md5(name.encode()).hexdigest()[:10]))


def session_code(driver, database):
    wait(driver, lambda d: d.execute_script(
        "var i = document.getElementById('recode'); return i && i.complete && i.naturalWidth > 0;"),
        "the verification picture does not show")
    cookie = driver.get_cookie("vaxor_session")
    with sqlite3.connect(database) as db:
        row = db.execute("SELECT Contents FROM WebSession WHERE SessionID=?", (cookie["value"],)).fetchone()
    for entry in json.loads(row[0]):
        if entry[0].lower() == "code":
            return entry[2]
    raise vb.FlowFailure("the session holds no verification code")


def sign_in(driver, origin, database, name, password):
    driver.delete_all_cookies()
    vb.open_page(driver, origin + "/User/UserLogin.htm")
    for field, value in (("UserName", name), ("Password", password),
                         ("Code", session_code(driver, database))):
        driver.find_element(By.NAME, field).send_keys(value)
    driver.find_element(By.ID, "loginbutton").click()
    wait(driver, lambda d: d.find_element(By.ID, "loginresult").text.strip(), "no login answer")
    answer = driver.find_element(By.ID, "loginresult").text
    vb.check(answer.startswith("欢迎您"), f"the login of {name} answered {answer!r}")


def tabs(driver):
    return [e.text.strip() for e in driver.find_elements(By.CSS_SELECTOR, "#userpage span[id^=conid]")]


def boxes(driver):
    return driver.find_elements(By.CSS_SELECTOR, "#userpagecon .UserPageCon")


def open_portal(driver, origin, expected_tabs):
    vb.open_page(driver, origin + "/User/")
    wait(driver, lambda d: tabs(d) == expected_tabs, f"the tabs are not {expected_tabs}")
    wait(driver, lambda d: d.find_element(By.ID, "topbar_0").text.strip(), "no catalogue")


def box_titles(driver):
    return [b.find_element(By.ID, "tx").text for b in boxes(driver)]


def run(context):
    site = context.demo_site()
    database = site_database(site)
    allow_loopback_feeds(site)
    add_members(database)
    with context.serve(site) as server:
        origin = server.origin
        context.set_site_url(site, origin + "/")
        context.publish(site)
        with vb.browser() as driver:
            sign_in(driver, origin, database, *MEMBERS[0])
            open_portal(driver, origin, ["新建页1"])
            vb.check(not boxes(driver), "a new member's page has modules")

            # A new page, renamed.
            driver.find_element(By.LINK_TEXT, "+ 添加页面").click()
            wait(driver, lambda d: tabs(d) == ["新建页1", "新建页2"], "the page was not added")
            ActionChains(driver).move_to_element(driver.find_element(By.ID, "conTags2")).perform()
            driver.find_element(By.CSS_SELECTOR, "#Tags2 a").click()
            driver.find_element(By.ID, "tagrename").click()
            name = driver.find_element(By.ID, "conid2")
            name.send_keys(Keys.END, "<b>读书")
            driver.find_element(By.ID, "topbar_0").click()
            wait(driver, lambda d: tabs(d) == ["新建页1", "新建页2<b>读书"], "the page was not renamed")

            # Back on page 1: a module of the catalogue, then the site's feed by its address.
            driver.find_element(By.ID, "conid1").click()
            driver.find_element(By.LINK_TEXT, "本站内容").click()
            wait(driver, lambda d: d.find_elements(By.LINK_TEXT, "本站最新文章"), "the class shows no module")
            driver.find_element(By.LINK_TEXT, "本站最新文章").click()
            add = wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#topbar_2 input[value=' 添 加 ']"),
                       "the module's preview has no add button")
            add[0].click()
            wait(driver, lambda d: box_titles(d) == ["本站最新文章"], "the catalogue module was not added")
            items = boxes(driver)[0].find_elements(By.CSS_SELECTOR, "#mainbodycontent a[href]")
            vb.check(len(items) >= 6 and items[0].text.startswith("1. "),
                     f"the module lists {[i.text for i in items]}")
            vb.check(items[0].get_attribute("href").startswith(origin + "/"),
                     f"an item leads to {items[0].get_attribute('href')}")

            driver.find_element(By.ID, "feedurl").send_keys(origin + "/rss.xml?from=portal&x=1")
            driver.find_element(By.ID, "feedpreview").click()
            add = wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#topbar_feed input[value=' 添 加 ']"),
                       "the feed's preview has no add button")
            add[0].click()
            wait(driver, lambda d: len(boxes(d)) == 2, "the feed was not added")
            vb.check(box_titles(driver)[1] == "华夏资讯网", f"the feed box is {box_titles(driver)}")

            # Everything is there after a reload; removing a module keeps the other one.
            open_portal(driver, origin, ["新建页1", "新建页2<b>读书"])
            wait(driver, lambda d: box_titles(d) == ["本站最新文章", "华夏资讯网"], "the modules are gone")
            boxes(driver)[0].find_element(By.CSS_SELECTOR, "img[alt='删除']").click()
            wait(driver, lambda d: box_titles(d) == ["华夏资讯网"], "the module was not removed")

            # Deleting page 2, after a confirmation.
            ActionChains(driver).move_to_element(driver.find_element(By.ID, "conTags2")).perform()
            driver.find_element(By.CSS_SELECTOR, "#Tags2 a").click()
            driver.find_element(By.ID, "tagdelete").click()
            wait(driver, expected_conditions.alert_is_present(), "no confirmation").accept()
            wait(driver, lambda d: tabs(d) == ["新建页1"], "the page was not deleted")

            open_portal(driver, origin, ["新建页1"])
            wait(driver, lambda d: box_titles(d) == ["华夏资讯网"], "the page is not as left")
            vb.check(not vb.console_errors(driver), "the portal's console shows errors")

            # Another member has a portal of their own.
            sign_in(driver, origin, database, *MEMBERS[1])
            open_portal(driver, origin, ["新建页1"])
            vb.check(not boxes(driver), "the second member sees modules of the first")

            # Signed out, the portal sends the visitor to the login page.
            driver.delete_all_cookies()
            vb.open_page(driver, origin + "/User/")
            vb.check(driver.current_url.endswith("/User/UserLogin.htm"), f"signed out at {driver.current_url}")


if __name__ == "__main__":
    sys.exit(vb.main(sys.modules[__name__]))
