#!/usr/bin/env python3
"""Writes the pages and pictures of the demo's source site (sites/demo-source/www).

南方晨报网 is an invented regional newspaper site of 2008 that the demo site harvests from: a home
page, two list pages (社会新闻 with plain links, 科技频道 with a picture and a date beside each
link), twelve articles with a picture each, one of them paged over two pages. The pages are
written in GB2312, as such sites were. Run this again after editing the stories below and commit
its output; it is not needed at run time. Standard library only.
"""

import os
import struct
import zlib

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WWW = os.path.join(SOURCE_DIR, "www")

# (file stem, title, author, date, paragraphs); a second list of paragraphs makes a second page.
SHEHUI = [
    ("a1", "老城区十二条小巷完成改造", "陈明", "2008-06-02",
     ["经过半年施工，老城区十二条小巷的路面、排水和照明改造近日全部完成。",
      "改造保留了青石板路和老式门楼，居民说：“路平了，灯亮了，老味道还在。”"]),
    ("a2", "社区食堂开张 老人吃饭不再难", "林小雨", "2008-06-05",
     ["东湖街道第一家社区食堂本周开张，每天供应早餐和午餐。",
      "七十岁以上的老人凭证用餐可享受半价，行动不便的还可以预约送餐。"]),
    ("a3", "暑期游泳安全课走进校园", "王刚", "2008-06-09",
     ["临近暑假，市红十字会的志愿者走进十所小学，为学生上游泳安全课。",
      "课上，孩子们学习了抽筋自救和正确的求救方法。"]),
    ("a4", "夜市新规：油烟必须净化", "赵文", "2008-06-12",
     ["从下月起，全市夜市摊点必须安装油烟净化设备。",
      "城管部门表示，将先宣传后整改，给摊主留出一个月的准备时间。"]),
    ("a5", "公交新线开通 连接大学城与火车站", "陈明", "2008-06-16",
     ["新开通的公交八十八路全程二十六公里，早晚高峰每八分钟一班。",
      "大学城的学生回家坐火车，再也不用中途换乘两次了。"]),
    ("a6", "一座老码头的百年记忆", "林小雨", "2008-06-20",
     ["江边的老码头建于一九零八年，曾是全省最繁忙的水运码头之一。",
      "八十岁的李大爷在这里工作了四十年，他记得每一艘船的名字。"],
     ["如今，码头已改建为城市公园，老仓库变成了展览馆。",
      "每到周末，许多家长带着孩子来这里，听老人讲过去的故事。"]),
]

KEJI = [
    ("k1", "国产上网本价格跌破两千元", "周航", "2008-06-03",
     ["多家厂商本月推出的上网本售价已降到两千元以下。",
      "这类电脑屏幕小、重量轻，适合上网和处理文字，受到学生欢迎。"]),
    ("k2", "手机看电视开始试验", "孙丽", "2008-06-07",
     ["本市部分地区开始试验手机电视信号，用户可以收看六个频道。",
      "试验期间不收费，正式服务预计在年底推出。"]),
    ("k3", "网上缴纳水电费用户过十万", "周航", "2008-06-11",
     ["自去年开通以来，通过网上银行缴纳水电费的用户已超过十万户。",
      "有关部门提醒市民，只在官方网站缴费，谨防假冒网站。"]),
    ("k4", "中学生机器人大赛落幕", "孙丽", "2008-06-15",
     ["为期两天的全市中学生机器人大赛昨天落幕，共有四十支队伍参赛。",
      "一中代表队设计的救援机器人获得一等奖。"]),
    ("k5", "数码相机进入千万像素时代", "刘洋", "2008-06-18",
     ["今年上市的新款卡片相机，像素普遍达到一千万以上。",
      "专家提醒，选购相机时镜头和感光元件比像素更重要。"]),
    ("k6", "图书馆推出电子借阅服务", "刘洋", "2008-06-22",
     ["市图书馆本月起提供电子图书借阅，读者在家即可借阅三万种图书。",
      "每位读者每次最多可借五本，借期为十四天。"]),
]

# Picture colours (from, to) per picture: the stories in the order of the lists above, then the
# second page of the paged story.
COLOURS = [
    ((70, 110, 160), (190, 210, 230)), ((160, 90, 60), (240, 200, 150)), ((40, 120, 180), (150, 220, 240)),
    ((90, 60, 50), (230, 160, 90)), ((50, 130, 80), (190, 230, 170)), ((110, 90, 60), (210, 190, 150)),
    ((60, 60, 90), (170, 170, 220)), ((140, 40, 60), (240, 170, 180)), ((40, 100, 100), (160, 220, 210)),
    ((120, 110, 30), (240, 230, 140)), ((30, 30, 30), (180, 180, 180)), ((100, 50, 120), (210, 170, 230)),
    ((80, 100, 70), (200, 220, 160)),
]


def png(width, height, top, bottom, stripe):
    """A picture: a vertical gradient between two colours, with light diagonal stripes."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        t = y / (height - 1)
        base = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
        for x in range(width):
            light = ((x + y) // stripe) % 2 == 0
            rows.extend(min(255, c + 25) if light else c for c in base)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def page(title, body):
    return ('<html>\n<head>\n<meta http-equiv="Content-Type" content="text/html; charset=gb2312">\n'
            f"<title>{title} - 南方晨报网</title>\n</head>\n<body>\n"
            '<div class="top"><a href="/index.html">南方晨报网</a> | <a href="/shehui/index.html">社会新闻</a>'
            ' | <a href="/keji/index.html">科技频道</a></div>\n'
            f"{body}\n"
            '<div class="foot">南方晨报网 版权所有</div>\n</body>\n</html>\n')


def article(section, picture, title, author, date, paras, pager=""):
    text = "".join(f"<p>{p}</p>\n" for p in paras)
    return page(title, (
        '<div class="article">\n'
        f"<h1>{title}</h1>\n"
        f'<div class="info">作者：<span class="author">{author}</span> '
        f'来源：<span class="source">南方晨报</span> 日期：{date}</div>\n'
        '<div class="content">\n'
        f'<p class="pic"><img src="/images/{picture}.png" alt="{title}" width="320" height="200" /></p>\n'
        f"{text}{pager}"
        "</div><!--/content-->\n"
        f'<div class="more">更多{section}，请回<a href="index.html">列表</a></div>\n'
        "</div>"))


def write(relative, text=None, data=None):
    path = os.path.join(WWW, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if data is not None else text.encode("gb2312"))


def main():
    colours = iter(COLOURS)
    paged = [story[0] + "_2" for story in SHEHUI if len(story) == 6]
    for stem in [story[0] for story in SHEHUI + KEJI] + paged:
        top, bottom = next(colours)
        write(f"images/{stem}.png", data=png(320, 200, top, bottom, 12 + len(stem)))

    items = []
    for stem, title, author, date, *pages in SHEHUI:
        if len(pages) == 2:
            pager = (f'<div class="pages">分页：<a href="{stem}.html">1</a> '
                     f'<a href="{stem}_2.html">2</a></div>\n')
            write(f"shehui/{stem}.html", article("社会新闻", stem, title, author, date, pages[0], pager))
            write(f"shehui/{stem}_2.html", article("社会新闻", stem + "_2", title, author, date, pages[1], pager))
        else:
            write(f"shehui/{stem}.html", article("社会新闻", stem, title, author, date, pages[0]))
        items.append(f'<li><a href="{stem}.html" target="_blank">{title}</a> <span>({date[5:]})</span></li>')
    write("shehui/index.html", page("社会新闻", (
        '<h2>社会新闻</h2>\n<div class="list"><!--列表开始--><ul>\n' + "\n".join(reversed(items))
        + "\n</ul><!--列表结束--></div>")))

    items = []
    for stem, title, author, date, paras in KEJI:
        write(f"keji/{stem}.html", article("科技新闻", stem, title, author, date, paras))
        items.append(f'<li><img src="/images/{stem}.png" alt="" /><a href="{stem}.html">{title}</a>'
                     f"<em>{date}</em></li>")
    write("keji/index.html", page("科技频道", (
        '<h2>科技频道</h2>\n<!--list--><ul class="piclist">\n' + "\n".join(reversed(items))
        + "\n</ul><!--/list-->")))

    write("index.html", page("首页", (
        "<h2>欢迎访问南方晨报网</h2>\n"
        '<ul><li><a href="/shehui/index.html">社会新闻</a></li><li><a href="/keji/index.html">科技频道</a></li></ul>')))
    write("robots.txt", "User-agent: *\nDisallow: /admin/\n")
    print(f"wrote {WWW}: {len(SHEHUI) + len(KEJI)} articles")


if __name__ == "__main__":
    main()
