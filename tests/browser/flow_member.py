"""The member centre in a browser: registration with Chinese fields, login, the status box on the
home page, the profile with a password change, logout, a wrong password, login with the new
password, the password recovery, and a member locked while signed in. The verification codes
are read from the server's session store, as a person reads them off the picture."""

import json
import os
import sqlite3
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

import vaxor_browser as vb

NAME = "张三丰"
PASSWORD = "secret12"
NEW_PASSWORD = "newpass34"
RECOVERED = "found5678"
ANSWER = "武当山小学"


def site_database(site):
    settings = json.load(open(os.path.join(site, "site.json"), encoding="utf-8"))
    connstr = dict(part.split("=", 1) for part in settings["connstr"].split(";") if part)
    return os.path.join(site, connstr["Database"])


def wait(driver, condition, what, seconds=30):
    try:
        return WebDriverWait(driver, seconds).until(condition)
    except Exception as error:
        raise vb.FlowFailure(f"{driver.current_url}: {what} ({error.__class__.__name__})")


def session_code(driver, database):
    """The code of the picture on the page, from the session row of the browser's session."""
    wait(driver, lambda d: d.execute_script(
        "var i = document.getElementById('recode'); return i && i.complete && i.naturalWidth > 0;"),
        "the verification picture does not show")
    cookie = driver.get_cookie("vaxor_session")
    vb.check(cookie is not None, "the browser holds no session cookie")
    with sqlite3.connect(database) as db:
        row = db.execute("SELECT Contents FROM WebSession WHERE SessionID=?",
                         (cookie["value"],)).fetchone()
    vb.check(row is not None, "the session is not in the site database")
    for entry in json.loads(row[0]):
        if entry[0].lower() == "code":
            return entry[2]
    raise vb.FlowFailure("the session holds no verification code")


def fill(driver, values):
    for name, value in values.items():
        field = driver.find_element(By.NAME, name)
        field.clear()
        field.send_keys(value)


def alert_text(driver):
    alert = wait(driver, expected_conditions.alert_is_present(), "no message box")
    text = alert.text
    alert.accept()
    return text


def log_in(driver, origin, database, password):
    vb.open_page(driver, origin + "/User/UserLogin.htm")
    fill(driver, {"UserName": NAME, "Password": password, "Code": session_code(driver, database)})
    driver.find_element(By.ID, "loginbutton").click()
    wait(driver, lambda d: d.find_element(By.ID, "loginresult").text.strip(), "no login answer")
    return driver.find_element(By.ID, "loginresult").text


def status_box(driver, origin):
    vb.open_page(driver, origin + "/")
    box = driver.find_element(By.ID, "memberstatus")
    wait(driver, lambda d: "欢迎您" in box.text or "注册" in box.text, "no member status")
    return box


def run(context):
    site = context.demo_site()
    database = site_database(site)
    with context.serve(site) as server:
        origin = server.origin
        context.set_site_url(site, origin + "/")
        context.publish(site)
        with vb.browser() as driver:
            # Registration.
            vb.open_page(driver, origin + "/User/UserRegist.asp")
            vb.check_page(driver, origin)
            fill(driver, {"UserName": NAME, "Email": "zs@example.com", "Password": PASSWORD,
                          "rePassword": PASSWORD, "Question": "我的小学名字", "Answer": ANSWER,
                          "Code": session_code(driver, database), "UserDomain": "zhangsan",
                          "RealName": "张三", "Tel": "010-12345678",
                          "Address": "北京市海淀区中关村一号"})
            driver.execute_script("""
                var p = document.getElementById('Province'); p.value = '北京市'; p.onchange();
                var c = document.getElementById('City'); c.value = '北京市'; c.onchange();""")
            driver.find_element(By.CSS_SELECTOR, "input[value='提交注册']").click()
            vb.check(alert_text(driver) == "恭喜您，注册成功！", "the registration was refused")
            wait(driver, lambda d: d.current_url.endswith("/User/UserLogin.htm"), "not on the login page")
            with sqlite3.connect(database) as db:
                row = db.execute("SELECT RealName, Area, Password FROM [User] WHERE UserName=?",
                                 (NAME,)).fetchone()
            vb.check(row is not None and row[0] == "张三" and row[1] == "北京市,北京市",
                     f"the stored member is {row!r}")
            vb.check(row[2].startswith("$argon2id$"), "the password is not stored as Argon2id")

            # Login, and the status box on the home page.
            vb.check_page(driver, origin)
            answer = log_in(driver, origin, database, PASSWORD)
            vb.check(answer.startswith("欢迎您"), f"login answered {answer!r}")
            box = status_box(driver, origin)
            vb.check(NAME in box.text, f"the home page shows {box.text!r}")
            vb.check(not vb.console_errors(driver), "the home page's console shows errors")

            # The profile, with a new password.
            vb.open_page(driver, origin + "/User/UserModify.asp")
            real_name = driver.find_element(By.NAME, "RealName").get_attribute("value")
            vb.check(real_name == "张三", f"the profile shows the name {real_name!r}")
            fill(driver, {"OldPass": PASSWORD, "NewPass": NEW_PASSWORD, "reNewPass": NEW_PASSWORD,
                          "QQ": "12345678"})
            driver.find_element(By.CSS_SELECTOR, "input[value='提交修改']").click()
            vb.check(alert_text(driver) == "恭喜您，修改成功！", "the profile was refused")
            wait(driver, lambda d: d.find_element(By.NAME, "QQ").get_attribute("value") == "12345678",
                 "the profile does not show the new QQ number")

            # Logout from the status box: back on the home page, signed out.
            box = status_box(driver, origin)
            box.find_element(By.LINK_TEXT, "退出").click()
            wait(driver, lambda d: d.current_url.rstrip("/") == origin, "logout did not go back")
            box = status_box(driver, origin)
            vb.check("登陆" in box.text, f"still signed in: {box.text!r}")

            # The old password is refused with the system's message; the new one is taken.
            answer = log_in(driver, origin, database, PASSWORD)
            vb.check(answer == "对不起，用户名或密码错误！", f"a wrong password answered {answer!r}")
            answer = log_in(driver, origin, database, NEW_PASSWORD)
            vb.check(answer.startswith("欢迎您"), f"the new password answered {answer!r}")

            # Password recovery by the security question.
            vb.open_page(driver, origin + "/User/UserCheck.asp?action=loginout")
            vb.open_page(driver, origin + "/User/UserModify.asp?action=lostpass")
            fill(driver, {"LUserName": NAME})
            driver.find_element(By.CSS_SELECTOR, "input[value='提交查找']").click()
            wait(driver, lambda d: d.find_elements(By.NAME, "NewPassword"), "no question form")
            question = driver.find_element(By.NAME, "Question").get_attribute("value")
            vb.check(question == "我的小学名字", f"the question shown is {question!r}")
            fill(driver, {"Answer": ANSWER, "NewPassword": RECOVERED, "RePassword": RECOVERED})
            driver.find_element(By.CSS_SELECTOR, "input[value='提交修改']").click()
            vb.check(alert_text(driver) == "恭喜你，密码找回成功！", "the recovery was refused")
            answer = log_in(driver, origin, database, RECOVERED)
            vb.check(answer.startswith("欢迎您"), f"the recovered password answered {answer!r}")
            vb.check(not vb.console_errors(driver), "the console shows errors")

            # Locked by the site while signed in: signed out on the next page, login refused.
            with sqlite3.connect(database) as db:
                db.execute("UPDATE [User] SET LockUser=1 WHERE UserName=?", (NAME,))
            box = status_box(driver, origin)
            vb.check("登陆" in box.text and NAME not in box.text, f"a locked member is still in: {box.text!r}")
            answer = log_in(driver, origin, database, RECOVERED)
            vb.check(answer == "对不起，用户已被锁定！", f"a locked member's login answered {answer!r}")


if __name__ == "__main__":
    sys.exit(vb.main(sys.modules[__name__]))
