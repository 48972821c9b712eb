#!/usr/bin/env python3
"""Writes sites/demo/data/demo.sql from the content modules beside this script.

Run it again after editing the content; the SQL file is what the site uses, this script is not
needed at run time. Standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content_news import NEWS  # noqa: E402
from content_items import GALLERIES, HOUSES, MOVIES, MUSIC, SOFTWARE  # noqa: E402

SITE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(SITE_DIR, "data", "demo.sql")

SITE_URL = "http://127.0.0.1:8080/"

# Templates: (LayoutID, name, type, default, file or stored content)
LAYOUTS = [
    (1, "网站首页模板", 1, 1, "/Templets/index.html"),
    (2, "频道首页模板", 2, 1, "/Templets/channel.html"),
    (3, "文章列表模板", 2, 0, "/Templets/list.html"),
    (4, "图片列表模板", 2, 0, "/Templets/list_photo.html"),
    (5, "软件列表模板", 2, 0, "/Templets/list_soft.html"),
    (6, "音乐列表模板", 2, 0, "/Templets/list_music.html"),
    (7, "电影列表模板", 2, 0, "/Templets/list_movie.html"),
    (8, "房产列表模板", 2, 0, "/Templets/list_house.html"),
    (9, "文章内容模板", 3, 1, "/Templets/article.html"),
    (10, "软件内容模板", 3, 0, "/Templets/soft.html"),
    (11, "图集内容模板", 3, 0, "/Templets/photo.html"),
    (12, "音乐内容模板", 3, 0, "/Templets/music.html"),
    (13, "电影内容模板", 3, 0, "/Templets/movie.html"),
    (14, "房产内容模板", 3, 0, "/Templets/house.html"),
    (17, "专题页模板", 4, 1, "/Templets/index.html"),
]
FUNCTION_LAYOUT_ID = 15
SHOP_FUNCTION_LAYOUT_ID = 16

# Item kind -> article template (LayoutID, LayoutPath)
KIND_LAYOUT = {1: 9, 2: 10, 3: 11, 4: 12, 5: 13, 6: 14}
LAYOUT_PATH = {lid: path for lid, _, _, _, path in LAYOUTS}

# The class tree in display order: (key, ClassID, name, parent key, folder, LayoutID, list pages, readme)
CLASSES = [
    ("news", 1, "新闻中心", None, "news", 2, 2, "国内国际要闻，社会百态，权威及时的新闻资讯。"),
    ("china", 2, "国内新闻", "news", "news/china", 3, 3, "关注国内时政、经济、社会发展动态。"),
    ("world", 3, "国际新闻", "news", "news/world", 3, 3, "放眼全球，报道世界各地的重大新闻。"),
    ("society", 4, "社会万象", "news", "news/society", 3, 3, "记录身边故事，展现社会百态。"),
    ("tech", 5, "科技数码", None, "tech", 2, 3, "互联网、手机、数码相机与软件下载。"),
    ("internet", 6, "互联网", "tech", "tech/internet", 3, 3, "互联网行业动态与网络生活。"),
    ("digital", 7, "手机数码", "tech", "tech/digital", 3, 3, "手机、数码相机的新品、评测与技巧。"),
    ("mobile", 8, "手机", "digital", "tech/digital/mobile", 3, 3, "手机新品、评测与使用技巧。"),
    ("camera", 9, "数码相机", "digital", "tech/digital/camera", 3, 3, "数码相机选购与摄影技巧。"),
    ("soft", 10, "软件下载", "tech", "tech/soft", 5, 3, "精选常用软件，安全放心下载。"),
    ("life", 11, "生活休闲", None, "life", 2, 3, "图片欣赏、音乐影视与房产家居。"),
    ("photo", 12, "图片欣赏", "life", "life/photo", 4, 3, "精美图集，带你领略大好河山。"),
    ("media", 13, "音乐影视", "life", "life/media", 3, 3, "新歌新碟与影视推荐。"),
    ("music", 14, "音乐", "media", "life/media/music", 6, 3, "华语新歌与专辑推荐。"),
    ("movie", 15, "电影", "media", "life/media/movie", 7, 3, "新片速递与影评。"),
    ("house", 16, "房产家居", "life", "life/house", 8, 3, "楼盘资讯与家居装修。"),
]

LINK_WORDS = [
    ("互联网", "/tech/internet/index.html"),
    ("手机", "/tech/digital/mobile/index.html"),
    ("数码相机", "/tech/digital/camera/index.html"),
    ("奥运会", "/news/index.html"),
    ("粮食", "/news/china/index.html"),
]

VOTES = [
    (1, "您最关注哪类新闻？", "Single", ["国内新闻", "国际新闻", "科技数码", "体育赛事", "生活休闲"]),
    (2, "北京奥运会您最想观看哪些比赛？（可多选）", "Multi", ["田径", "游泳", "乒乓球", "羽毛球", "篮球", "跳水"]),
]

FRIEND_SITES = [
    # SiteName, SiteUrl, intro, logo, LinkType, IsGood
    ("华夏资讯网", SITE_URL, "本站", "/images/logo_88x31.svg", 1, 0),
    ("科技数码频道", SITE_URL + "tech/index.html", "科技数码", "/images/link_tech.svg", 1, 1),
    ("生活休闲频道", SITE_URL + "life/index.html", "生活休闲", "/images/link_life.svg", 1, 2),
    ("中国政府网", "http://www.gov.cn/", "政府门户", "", 2, 0),
    ("新华网", "http://www.xinhuanet.com/", "新闻", "", 2, 1),
    ("人民网", "http://www.people.com.cn/", "新闻", "", 2, 2),
    ("中国网", "http://www.china.com.cn/", "新闻", "", 2, 3),
    ("北京奥组委", "http://www.beijing2008.cn/", "奥运", "", 2, 4),
]

PRODUCTS = [
    # name, class, price, member prices (999, 99, 9), picture, summary, saler, place, weight, elite
    ("星辰 S8 触摸屏手机", 8, 1899, (1850, 1799, 1750), "phone_s8", "3.2英寸触摸屏，300万像素，机身厚度11毫米。",
     "星辰科技", "广东深圳", "105克", 1),
    ("华信 H6 音乐手机", 8, 1299, (1260, 1230, 1199), "phone_h6", "独立音乐按键，支持4GB存储卡，立体声外放。",
     "华信通讯", "北京", "98克", 0),
    ("星辰 S3 商务手机", 8, 2599, (2550, 2499, 2450), "phone_s3", "全键盘设计，支持手写输入与邮件推送。",
     "星辰科技", "广东深圳", "130克", 0),
    ("光影 D60 数码单反套机", 9, 4999, (4899, 4799, 4699), "camera_d60", "1000万像素，18-55毫米防抖镜头。",
     "光影影像", "上海", "620克", 1),
    ("光影 C8 卡片相机", 9, 1499, (1450, 1420, 1399), "camera_c8", "800万像素，5倍光学变焦，2.7英寸屏幕。",
     "光影影像", "上海", "150克", 0),
    ("明视 4GB 高速存储卡", 9, 129, (125, 119, 115), "card_4g", "读取速度20MB/秒，兼容主流数码相机。",
     "明视存储", "江苏苏州", "2克", 0),
]


def q(value):
    """SQL literal: numbers as they are, None as NULL, text quoted with apostrophes doubled."""
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, (int, float)):
        return str(value)
    return "'" + str(value).replace("'", "''") + "'"


# The catalogue of the members' portal: classes (id, parent, depth, name) and modules (id, name,
# class, layout path, more link). The feed of the site's newest articles is published as rss.xml.
PORTAL_CLASSES = [(1, 0, 0, "本站内容"), (2, 0, 0, "资讯订阅"), (3, 2, 1, "国内新闻"), (4, 2, 1, "科技动态")]
PORTAL_MODULES = [(1, "本站最新文章", 1, "../rss.xml", "/index.html"),
                  (2, "华夏资讯速递", 3, "../rss.xml", "/index.html")]


def insert(table, row):
    cols = ",".join(row.keys())
    vals = ",".join(q(v) for v in row.values())
    return f"INSERT INTO {table} ({cols}) VALUES ({vals});"


def class_rows():
    """Computes the tree columns from the parent links, in the pre-order of CLASSES."""
    by_key = {c[0]: c for c in CLASSES}
    children = {c[0]: [d[0] for d in CLASSES if d[3] == c[0]] for c in CLASSES}
    roots = [c[0] for c in CLASSES if c[3] is None]
    rows = []
    order_in_root = {}
    for key, cid, name, parent, folder, layout_id, pages, readme in CLASSES:
        ancestors = []
        p = parent
        while p is not None:
            ancestors.insert(0, by_key[p][1])
            p = by_key[p][3]
        root_key = key
        while by_key[root_key][3] is not None:
            root_key = by_key[root_key][3]
        root_id = roots.index(root_key) + 1
        order = order_in_root.get(root_id, 0)
        order_in_root[root_id] = order + 1
        siblings = roots if parent is None else children[parent]
        pos = siblings.index(key)
        next_id = by_key[siblings[pos + 1]][1] if pos + 1 < len(siblings) else 0
        rows.append(dict(
            ClassID=cid, ClassName=name, ParentID=by_key[parent][1] if parent else 0,
            ParentPath=",".join(["0"] + [str(a) for a in ancestors]), Depth=len(ancestors),
            RootID=root_id, OrderID=order, NextID=next_id, Child=len(children[key]), LinkUrl="",
            filepath=folder, LayoutID=layout_id, LayoutPath=LAYOUT_PATH[layout_id], FileNameFormat="",
            ToHtml=0, PublishPageNumber=pages, ClassPicUrl=f"UploadFiles/class/c{cid}.png", Readme=readme,
            IsElite=1 if len(ancestors) == 1 else 0, AddPurview=0, BrowsePurview=0, ClassMaster=""))
    return rows


CLASS_ID = {c[0]: c[1] for c in CLASSES}
CLASS_FOLDER = {c[0]: c[4] for c in CLASSES}

# Where the collection projects find the demo's source site (sites/demo-source). `./run demo`
# serves that site on a free loopback port and points the projects at it before harvesting.
SOURCE_URL = "http://127.0.0.1:8081/"

# Collection projects over the source site: the markers are copied from its page source.
ARTICLE_MARKERS = dict(
    CinfoGetTitleb="<h1>", CinfoGetTitlee="</h1>",
    CinfoGetAuthorb='<span class="author">', CinfoGetAuthore="</span>",
    CinfoGetFromb='<span class="source">', CinfoGetFrome="</span>",
    CinfoGetContentb='<div class="content">', CinfoGetContente="</div><!--/content-->",
    CinfoPageb='<div class="pages">', CinfoPagee="</div>",
    CinfoCdown="gif|jpg|png", LayoutID=9, LayoutPath="/Templets/article.html", CinfoCheck=True)
HARVEST_PROJECTS = [
    # Plain links: the address is what lies between the two link markers.
    dict(CinfoID=1, CinfoName="南方晨报·社会新闻", CinfoFrom="南方晨报网", CinfoFromUrl=SOURCE_URL + "shehui/index.html",
         CinfoGetb1="<!--列表开始-->", CinfoGete1="<!--列表结束-->",
         CinfoGetb3='<li><a href="', CinfoGete3='" target="_blank">',
         Classid=CLASS_ID["society"], ClassPath=CLASS_FOLDER["society"], KeyVAX=",社会,", **ARTICLE_MARKERS),
    # Labelled links: the list gives each article's picture, title and date besides its address.
    dict(CinfoID=2, CinfoName="南方晨报·科技频道", CinfoFrom="南方晨报网", CinfoFromUrl=SOURCE_URL + "keji/index.html",
         CinfoGetb1="<!--list-->", CinfoGete1="<!--/list-->",
         CinfoGetb3='<li><img src="[LinkPic]" alt="" /><a href="[LinkURL]">[LinkTitle]</a><em>[LinkDate]</em>',
         CinfoGete3="</li>",
         Classid=CLASS_ID["internet"], ClassPath=CLASS_FOLDER["internet"], KeyVAX=",互联网,", **ARTICLE_MARKERS),
]


def file_name(time_text, article_id):
    """The built-in name form: year/month/ then day, hour, minute, second and two digits."""
    date, clock = time_text.split(" ")
    y, m, d = date.split("-")
    hh, mm, ss = clock.split(":")
    return f"{y}/{m}/{d}{hh}{mm}{ss}{(article_id * 37) % 98:02d}"


def picture_html(pic, title):
    return (f'<p class="pic"><img src="[SitePath]UploadFiles/2008/{pic}.png" alt="{title}" border="0"></p>')


def paragraphs(paras):
    return "".join(f"<p>{p}</p>" for p in paras)


def body_of(item):
    paging = item.get("paging")
    pic = item.get("pic")
    lead = picture_html(pic, item["title"]) if pic else ""
    if paging == "auto":
        # Automatic paging cuts after line breaks, so long stories are kept in that form.
        return lead + "".join(f"　　{p}<br><br>" for p in item["body"])
    if paging == "manual":
        titles = item.get("pagetitles")
        pages = []
        for i, part in enumerate(item["body"]):
            head = ""
            if titles:
                head = (f'<div class="pagenav">本文导航：[PageTitle,{titles[i]}]</div>'
                        f"<h3>{titles[i]}</h3>")
            # The page navigation the publisher puts under each page begins by closing the
            # paragraph the page ends in, so the last one is left open.
            text = paragraphs(part).removesuffix("</p>")
            pages.append((lead if i == 0 else "") + head + text)
        return "[NextPage]".join(pages)
    return lead + paragraphs(item["body"])


def article_row(article_id, kind, cls, item, othertext=""):
    layout_id = KIND_LAYOUT[kind]
    pic = item.get("pic")
    if kind == 3:
        pic_url = f"UploadFiles/photo/{item['theme']}_1_s.png"
    elif pic:
        pic_url = f"UploadFiles/2008/{pic}.png"
    else:
        pic_url = ""
    paging = {"auto": 1, "manual": 2}.get(item.get("paging"), 0)
    return dict(
        ArticleID=article_id, Classid=CLASS_ID[cls], SpecialID=item.get("special", 0), InfoType=kind,
        Title=item["title"], SubTitle=item.get("subtitle", ""), TitleFontColor=item.get("color", ""),
        TitleFontType=item.get("fonttype", 0), Content=body_of(item), Summary=item["summary"],
        KeyVAX="," + item["kw"] + ",", Author=item["author"], CopyFrom=item["source"], Editor="编辑部",
        UpdateTime=item["time"], PublishDate=item["time"], Hits=item["hits"],
        OnTop=item.get("ontop", False), Hot=item["hits"] >= 2000, Elite=item.get("elite", False),
        Passed=True, Deleted=False, Stars=5 if item.get("elite") else 3 + article_id % 2, InfoLevel="0",
        IncludePic=1 if pic_url else 0, DefaultPicUrl=pic_url, InfoPicUrl=pic_url,
        UploadFiles=pic_url if pic_url else None, PaginationType=paging, MaxCharPerPage=item.get("maxchar", 0),
        filename=file_name(item["time"], article_id), filepath=CLASS_FOLDER[cls], LayoutID=layout_id,
        LayoutPath=LAYOUT_PATH[layout_id], IsLink=item.get("islink", False), Language=0, othertext=othertext,
        Tohtml=0, ComeURL="")


def all_articles():
    """Every item with its kind and class, numbered by update time so that ids follow the dates."""
    items = [(1, n["cls"], n) for n in NEWS]
    items += [(2, "soft", s) for s in SOFTWARE]
    items += [(3, "photo", g) for g in GALLERIES]
    items += [(4, "music", m) for m in MUSIC]
    items += [(5, "movie", m) for m in MOVIES]
    items += [(6, "house", h) for h in HOUSES]
    items.sort(key=lambda t: t[2]["time"])
    return [(i + 1, kind, cls, item) for i, (kind, cls, item) in enumerate(items)]


def function_page(title_suffix):
    return ("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
            f"<title>{title_suffix} - [SiteName]</title>\n"
            "<link href=\"[SitePath]css/style.css\" rel=\"stylesheet\" type=\"text/css\">\n</head>\n<body>\n"
            "[zolt]head[/zolt]\n<div class=\"searchbar\">[Strsearch]</div>\n<div class=\"wrap funcpage\">\n"
            "[Asp]\n</div>\n[zolt]foot[/zolt]\n</body>\n</html>\n")


def main():
    out = ["-- Demo content of the 华夏资讯网 portal: settings, class tree, articles of every kind,",
           "-- templates, a topic, polls, friend links, link words and shop products. UTF-8.",
           "-- Applied after sql/site.sql, in the transaction that creates the database.",
           "-- Generated by tools/build_data.py.", ""]

    out.append(insert("Config", dict(
        ID=1, SiteUrl=SITE_URL, SiteName="华夏资讯网", SitePath="/", SaveUpFilesPath="UploadFiles/",
        CgiPath="/cgi/", MakeArticleNum=20, MakeFileNameFormat="", ManagePath="manage/", HitsOfHot=2000,
        SysVer="vaxor 4.0 Build 0808", useFTP=False, ipFTP="", userFTP="", passFTP="", portFTP="21")))
    out.append("")

    for lid, name, ltype, default, path in LAYOUTS:
        out.append(insert("Layout", dict(LayoutID=lid, LayoutName=name, LayoutType=ltype, IsDefault=bool(default),
                                         TempletContent=f"<!-- 模板文件：{path} -->")))
    out.append(insert("Layout", dict(LayoutID=FUNCTION_LAYOUT_ID, LayoutName="默认功能页模板", LayoutType=9,
                                     IsDefault=True, TempletContent=function_page("站内功能"))))
    out.append(insert("Layout", dict(LayoutID=SHOP_FUNCTION_LAYOUT_ID, LayoutName="默认商城功能页模板", LayoutType=8,
                                     IsDefault=True, TempletContent=function_page("网上商城"))))
    out.append("")

    for row in class_rows():
        out.append(insert("ArticleClass", row))
    out.append("")

    out.append(insert("Special", dict(SpecialID=1, SpecialName="2008北京奥运", LayoutID=17, BrowsePurview=0)))
    out.append(insert("SpecialClass", dict(Specialid=1, ClassName="2008北京奥运", RootID=1, OrderID=0, Depth=0,
                                           NextID=0, LinkUrl="", LayoutID=17, AddPurview=0, BrowsePurview=0)))
    out.append("")

    media_no = 0
    for article_id, kind, cls, item in all_articles():
        if kind == 2:
            other = "|".join(item["other"])
        elif kind == 3:
            other = "160|120|3"
        elif kind in (4, 5, 6):
            other = "|".join(item["other"])
        else:
            other = ""
        out.append(insert("Article", article_row(article_id, kind, cls, item, other)))
        if kind == 2:
            for no, name in enumerate(item["files"], 1):
                out.append(insert("Info_Soft", dict(SoftID=article_id, SoftNo=no, SoftName=name)))
        elif kind == 3:
            for no, intro in enumerate(item["pictures"], 1):
                stem = f"UploadFiles/photo/{item['theme']}_{no}"
                out.append(insert("Info_Pic", dict(GalleryID=article_id, ImageNo=no, ImageThumbsUrl=stem + "_s.png",
                                                   ImageUrl=stem + ".png", ImageIntro=intro)))
        elif kind == 4:
            for no, name in enumerate(item["tracks"], 1):
                media_no += 1
                base = f"mms://media.example.com/music/{article_id}/{no:02d}"
                out.append(insert("Info_Music", dict(
                    MusicID=article_id, MusicNo=no, MusicName=name, MusicNum=f"0{3 + no % 2}:{(media_no * 17) % 60:02d}",
                    MusicUrlA=base + ".wma", MusicUrlB=base + "_128k.mp3", MusicUrlC="", MusicUrlD="")))
        elif kind == 5:
            for no, name in enumerate(item["parts"], 1):
                base = f"mms://media.example.com/movie/{article_id}/{no:02d}"
                out.append(insert("Info_Mov", dict(
                    MovID=article_id, MovNo=no, MovName=name, MovNum=f"第{no}集",
                    MovUrlA=base + ".wmv", MovUrlB=base + "_high.wmv", MovUrlC="", MovUrlD="")))
    out.append("")

    for word, url in LINK_WORDS:
        out.append(insert("LinkWord", dict(LinkWord=word, WordUrl=url)))
    out.append("")

    for vid, title, vtype, options in VOTES:
        row = dict(ID=vid, Title=title, VoteType=vtype)
        for i in range(8):
            row[f"Select{i + 1}"] = options[i] if i < len(options) else ""
        out.append(insert("Vote", row))
    out.append("")

    for i, (name, url, intro, logo, ltype, good) in enumerate(FRIEND_SITES, 1):
        out.append(insert("FriendSite", dict(id=i, SiteName=name, SiteUrl=url, SiteIntro=intro, LogoUrl=logo,
                                             LinkType=ltype, IsOK=True, IsGood=good)))
    out.append("")

    for i, (name, cid, price, levels, pic, summary, saler, place, weight, elite) in enumerate(PRODUCTS, 1):
        out.append(insert("ec_product", dict(
            ProductID=i, ProductName=name, ProductSummary=summary, ProductDetail=f"<p>{summary}</p>",
            ProductImgUrl=f"UploadFiles/product/{pic}.png", ProductClassID=cid, ProductSaler=saler,
            ProductPlace=place, ProductWeight=weight, ProductCurrentPrice=price, TitleFontColor="",
            TitleFontType=0, IncludePic=1, Hits=100 * (7 - i), Elite=bool(elite), Passed=True, OnTop=False,
            InfoLevel="0", UpdateTime=f"2008-07-{10 + i:02d} 10:00:00", Author=saler, Stars=4,
            filepath="shop", filename=f"product{i}", LayoutPath="/Templets/index.html")))
        for level, member_price in zip((999, 99, 9), levels):
            out.append(insert("EC_Price", dict(productid=i, UserLevel=level, Price=member_price)))
    out.append("")

    out.append(insert("Admin", dict(id=1, UserName="editor", Purview=4)))
    out.append("")

    for cid, parent, depth, name in PORTAL_CLASSES:
        out.append(insert("ModelClass", dict(ClassID=cid, parentid=parent, depth=depth, classname=name,
                                             infotype=0)))
    for mid, name, cid, layout, more in PORTAL_MODULES:
        out.append(insert("modelcode", dict(modelid=mid, modelname=name, classid=cid, layoutpath=layout,
                                            morelink=more, isChannel=0)))
    for project in HARVEST_PROJECTS:
        out.append(insert("Cinfo", project))
    out.append("")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    print(f"wrote {OUT}: {len(all_articles())} articles")


if __name__ == "__main__":
    main()
