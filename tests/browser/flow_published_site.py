"""The published demo site in a browser: the home page, a channel, a paged list and an article,
each with every link and picture into the site answering and a console without errors."""

import re
import sys

import vaxor_browser as vb

ARTICLE = re.compile(r"/\d{4}/\d{2}/\d+\.html$")

def run(context):
    site = context.demo_site()
    with context.serve(site) as server:
        # The pages link the site by its SiteUrl: make that the server started here.
        context.set_site_url(site, server.origin + "/")
        context.publish(site)
        origin = server.origin
        with vb.browser() as driver:
            checked = set()
            vb.open_page(driver, origin + "/")
            vb.check(driver.title, "the home page has no title")
            vb.check_page(driver, origin, checked=checked)

            channel = vb.find_link(
                driver, lambda url: re.fullmatch(re.escape(origin) + r"/\w+/index\.html", url),
                "channel")
            vb.open_page(driver, channel)
            vb.check_page(driver, origin, checked=checked)

            second = vb.find_link(driver, lambda url: url.endswith("/index-2.html"),
                                  "second list page")
            vb.open_page(driver, second)
            vb.check(driver.current_url == second, f"{second} was not opened")
            vb.check_page(driver, origin, checked=checked)

            article = vb.find_link(driver, lambda url: ARTICLE.search(url) is not None,
                                   "article")
            vb.open_page(driver, article)
            vb.check_page(driver, origin, checked=checked)
            vb.check(len(checked) > 20, f"only {len(checked)} addresses were checked")


if __name__ == "__main__":
    sys.exit(vb.main(sys.modules[__name__]))
