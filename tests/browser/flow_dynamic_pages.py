"""The site's own dynamic pages in a browser, from the published demo: a search from the home
page's search box and its result, paging through results, a vote in the home page's poll, a page
bar link to a list page that the full run did not write, and a friend-link application that
the operator approves before it shows on the home page."""

import re
import sqlite3
import sys
import os

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

import vaxor_browser as vb


def wait_for(driver, condition, what):
    try:
        WebDriverWait(driver, 30).until(lambda d: condition(d))
    except Exception:
        raise vb.FlowFailure(f"{driver.current_url}: {what} did not happen")


def results(driver):
    return driver.find_elements(By.CSS_SELECTOR, "a.searchtitle")


def search(driver, origin, keyword, field="Title"):
    """Types the keyword into the search box of the page shown and sends it. The box's form
    stands between table and row, so its fields are found by name in the page."""
    Select(driver.find_element(By.NAME, "Field")).select_by_value(field)
    box = driver.find_element(By.NAME, "keyword")
    box.clear()
    box.send_keys(keyword)
    driver.find_element(By.CSS_SELECTOR, "input[type='submit'][name='Submit']").click()
    wait_for(driver, lambda d: "search.asp" in d.current_url
             and d.execute_script("return document.readyState") == "complete",
             "the search")


def in_new_window(driver, click, what):
    """Clicks something that opens a window, and switches to it."""
    before = set(driver.window_handles)
    click()
    wait_for(driver, lambda d: len(set(d.window_handles) - before) == 1, what)
    driver.switch_to.window((set(driver.window_handles) - before).pop())
    wait_for(driver, lambda d: d.execute_script("return document.readyState") == "complete", what)


def database(site):
    return sqlite3.connect(os.path.join(site, "data", "site.db"))


def run(context):
    site = context.demo_site()
    with context.serve(site) as server:
        context.set_site_url(site, server.origin + "/")
        context.publish(site)
        origin = server.origin
        with vb.browser() as driver:
            checked = set()
            home = driver.current_window_handle

            # A Chinese word from the demo's titles, from the home page's search box.
            vb.open_page(driver, origin + "/")
            search(driver, origin, "手机")
            found = results(driver)
            vb.check(found, "the search for 手机 found nothing")
            vb.check(all("手机" in link.text for link in found),
                     "a result's title does not hold 手机")
            vb.check_page(driver, origin, checked=checked)
            title = found[0].text
            vb.open_page(driver, found[0].get_attribute("href"))
            vb.check(title in driver.page_source, f"the result {title} did not open its article")

            # Paging through the results of a word that most articles hold.
            vb.open_page(driver, origin + "/")
            search(driver, origin, "本网", field="Content")
            first = [link.get_attribute("href") for link in results(driver)]
            vb.check(len(first) == 20, f"the first page shows {len(first)} results, not 20")
            driver.find_element(By.LINK_TEXT, "下一页").click()
            wait_for(driver, lambda d: "page=2" in d.current_url, "the second page of results")
            second = [link.get_attribute("href") for link in results(driver)]
            vb.check(second and not set(second) & set(first),
                     "the second page does not show further results")
            vb.check_page(driver, origin, checked=checked)

            # A vote in the home page's poll; the result opens in a window of its own.
            vb.open_page(driver, origin + "/")
            poll = driver.find_element(By.CSS_SELECTOR, "form[name='VoteForm']")
            poll.find_element(By.CSS_SELECTOR, "input[name='VoteOption'][value='3']").click()
            in_new_window(driver, lambda: poll.find_element(
                By.CSS_SELECTOR, "a[href^='javascript:VoteForm']").click(), "the vote")
            vb.check("投票成功" in driver.page_source, "the vote was not counted")
            vb.check(re.search(r"科技数码</td>.*?1 票", driver.page_source, re.S),
                     "the results do not show the vote")
            vb.check_page(driver, origin, checked=checked)
            with database(site) as db:
                counted = db.execute("SELECT Answer3 FROM Vote WHERE ID=1").fetchone()[0]
            vb.check(counted == 1, f"the poll's row counts {counted} votes for the option")
            driver.close()
            driver.switch_to.window(home)

            # The page bar of 新闻中心 links its third page, which the full run did not write.
            vb.open_page(driver, origin + "/news/index-2.html")
            vb.check(not os.path.exists(os.path.join(site, "www", "news", "index-3.html")),
                     "the full run wrote the third page of 新闻中心")
            link = vb.find_link(driver, lambda url: "MakeFileAndGoto.asp" in url,
                                "page bar link to an unpublished page")
            driver.find_element(By.CSS_SELECTOR, f"a[href$='{link.split('/cgi/', 1)[1]}']").click()
            wait_for(driver, lambda d: d.current_url == origin + "/news/index-3.html",
                     "landing on the third list page")
            vb.check("页次" in driver.page_source, "the third list page has no page bar")
            vb.check_page(driver, origin, checked=checked)

            # A friend-link application through the form the friend-link block links to.
            vb.open_page(driver, origin + "/")
            apply_link = vb.find_link(driver, lambda url: url.endswith("/cgi/FriendSiteReg.asp"),
                                      "friend-link application")
            vb.open_page(driver, apply_link)
            vb.check_page(driver, origin, checked=checked)
            form = driver.find_element(By.ID, "FriendSiteForm")
            form.find_element(By.NAME, "SiteName").send_keys("浏览器测试站")
            url_box = form.find_element(By.NAME, "SiteUrl")
            url_box.clear()
            url_box.send_keys("https://browser-test.example/")
            form.find_element(By.NAME, "SiteIntro").send_keys("一个测试用的网站")
            form.find_element(By.NAME, "Contact").send_keys("test@browser-test.example")
            # The flow reads the code of the picture the page showed from the session store.
            with database(site) as db:
                stored = " ".join(row[0] for row in db.execute("SELECT Contents FROM WebSession"))
            code = re.search(r"FriendSiteCode[^0-9]*([0-9]{4})", stored)
            vb.check(code, "the verification picture left no code in the session")
            form.find_element(By.NAME, "Code").send_keys(code.group(1))
            form.find_element(By.NAME, "Submit").click()
            wait_for(driver, lambda d: "审核" in d.page_source and "FriendSiteForm" not in d.page_source,
                     "the application")
            vb.check("您的申请已经提交" in driver.page_source, "the application was not taken")

            listed = vb.run_command([context.vaxor, "friends", "--site", site, "list"]).stdout
            line = next((l for l in listed.splitlines() if "浏览器测试站" in l), "")
            vb.check("\twaiting\t" in line, f"the application is not waiting: {listed}")
            vb.run_command([context.vaxor, "friends", "--site", site, "approve", line.split("\t")[0]])
            vb.run_command([context.vaxor, "publish", "--site", site, "index"])
            vb.open_page(driver, origin + "/")
            vb.check(driver.find_elements(By.LINK_TEXT, "浏览器测试站"),
                     "the approved friend link does not show on the home page")
            vb.check_page(driver, origin, checked=checked)


if __name__ == "__main__":
    sys.exit(vb.main(sys.modules[__name__]))
