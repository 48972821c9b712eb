#!/usr/bin/env python3
"""Writes the class and article page templates of the demo site into www/Templets/.

The pages share one frame (head label, search bar, location path, two columns, foot label);
only the middle differs, so they are written from one skeleton here. The home page template
(www/Templets/index.html) is kept by hand. Standard library only; not needed at run time.
"""

import os

SITE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLET_DIR = os.path.join(SITE_DIR, "www", "Templets")

PATH_TAG = "[Strpath,&nbsp;&gt;&nbsp;,target=_self]"


def page(title, location, main, side):
    return f"""<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "http://www.w3.org/TR/html4/loose.dtd">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<title>{title}</title>
<link href="[SitePath]css/style.css" rel="stylesheet" type="text/css">
</head>
<body>
[zolt]head[/zolt]
<div class="wrap searchbar"><span class="label">站内搜索：</span>[Strsearch]</div>
<div class="wrap location"><img src="[SitePath]images/icon_home.svg" width="16" height="16" alt="" align="absmiddle"> 您现在的位置：<a href="[SitePath]index.html">[SiteName]</a>{location}</div>
<div class="wrap row">
  <div class="main">
{main}
  </div>
  <div class="side">
{side}
  </div>
</div>
[zolt]foot[/zolt]
</body>
</html>
"""


def class_page(list_label, heading_note=""):
    main = f"""    <div class="box">
      <div class="boxtitle"><h2>[ClassName]</h2><span class="note">{heading_note}</span></div>
      <div class="boxbody">
        [zolt]{list_label}[/zolt]
        <div class="pagebar">[Perpage,2]</div>
        <div class="pagenums">[Perpage,3]</div>
      </div>
    </div>"""
    return page("[ClassName] - [RootClassName] - [SiteName]", PATH_TAG, main, "    [zolt]side_list[/zolt]")


CHANNEL = page("[ClassName] - [SiteName]", PATH_TAG, """    <div class="box">
      <div class="boxtitle"><h2>[ClassName] · 栏目导航</h2></div>
      <div class="boxbody subclasses">[zolt]channel_subclass[/zolt]</div>
    </div>
    <div class="box">
      <div class="boxtitle"><h2>[ClassName] · 最新信息</h2></div>
      <div class="boxbody">
        [zolt]channel_list[/zolt]
        <div class="pagebar">[Perpage,2]</div>
        <div class="pagenums">[Perpage,3]</div>
      </div>
    </div>""", """    [zolt]class_hot[/zolt]
    [zolt]elite[/zolt]
    [zolt]vote[/zolt]
    <div class="box"><div class="boxtitle"><h2>网站地图</h2></div><div class="boxbody sitemap">[ShowSiteMap]</div></div>""")


def item_page(kind_title, head, body):
    """An article page of any kind: the item's own head and body between the shared parts."""
    main = f"""    <div class="box article">
      <h1 class="title">[Title]</h1>
{head}
{body}
      <div class="prevnext">
        <p>上一篇：[ShowPrevArticle]</p>
        <p>下一篇：[ShowNextArticle]</p>
      </div>
      <div class="related">
        <h3>相关信息</h3>
        [Keyword,8,60]
      </div>
    </div>"""
    return page(f"[Title] - [ClassName] - [SiteName]", PATH_TAG + "&nbsp;&gt;&nbsp;" + kind_title, main,
                "    [zolt]side_article[/zolt]")


# The body goes into an open paragraph: the page navigation that the publisher writes under a
# paged body begins with "</p>", and an unpaged body leaves the paragraph to the closing div.
ARTICLE = item_page("正文", """      <h2 class="subtitle">[SubTitle]</h2>
      <div class="info">作者：[Author]　来源：[CopyFrom]　发布时间：[Otime]　责任编辑：[User]　推荐：[Stars]星</div>
      <div class="summary"><b>内容提要：</b>[ShowSummary]</div>""", """      <div class="content"><p>[ShowContent]</div>""")

SOFT = item_page("软件信息", """      <table class="infotable" cellspacing="0">
        <tr><th>软件名称</th><td>[Title]</td><th>软件版本</th><td>[SoftVer]</td></tr>
        <tr><th>软件大小</th><td>[SoftSize]</td><th>软件语言</th><td>[SoftLanguage]</td></tr>
        <tr><th>软件类别</th><td>[SoftType]</td><th>授权方式</th><td>[SoftLc]</td></tr>
        <tr><th>运行环境</th><td>[OpSystem]</td><th>开 发 商</th><td>[Developer]</td></tr>
        <tr><th>软件作者</th><td>[Author]</td><th>解压密码</th><td>[DecomPass]</td></tr>
        <tr><th>演示地址</th><td>[DemoUrl]</td><th>注册地址</th><td>[RegUrl]</td></tr>
        <tr><th>更新时间</th><td>[Otime]</td><th>推荐等级</th><td class="stars">[Stars]星</td></tr>
      </table>
      <div class="summary"><b>软件简介：</b>[SoftSummary]</div>""", """      <h3 class="part">软件介绍</h3>
      <div class="content"><p>[ShowContent]</div>
      <h3 class="part">下载地址</h3>
      <div class="download">[Downrow]</div>
      <p class="tip">本站所有软件均经过安全检测，请放心下载。下载后建议再次使用杀毒软件扫描。</p>""")

PHOTO = item_page("图集", """      <div class="info">摄影：[Author]　来源：[CopyFrom]　更新时间：[Otime]</div>
      <div class="summary"><b>图集说明：</b>[ImgSummary]</div>""", """      <div class="content"><p>[ShowContent]</div>
      <div class="gallery">[ShowImg]</div>""")

MUSIC = item_page("专辑信息", """      <table class="infotable" cellspacing="0">
        <tr><th>专辑名称</th><td>[Title]</td><th>语　　种</th><td>[MusicLanguage]</td></tr>
        <tr><th>发行公司</th><td>[PublishCom]</td><th>发行时间</th><td>[PublishDate]</td></tr>
        <tr><th>歌手资料</th><td>[AuthorIntro]</td><th>推荐等级</th><td class="stars">[Stars]星</td></tr>
      </table>
      <div class="summary"><b>专辑简介：</b>[MusicSummary]</div>""", """      <h3 class="part">曲目列表</h3>
      <table class="grid" cellspacing="0">
        <tr><th>序号</th><th>曲目</th><th>时长</th><th>试听</th></tr>
        [Music]<tr><td>[MusicNo]</td><td class="t">[MusicName]</td><td>[MusicNum]</td><td><a href="[MusicUrlA]">在线试听</a> | <a href="[MusicUrlB]">高音质</a></td></tr>[/Music]
      </table>
      <h3 class="part">专辑介绍</h3>
      <div class="content"><p>[ShowContent]</div>""")

MOVIE = item_page("影片信息", """      <table class="infotable" cellspacing="0">
        <tr><th>影片名称</th><td>[Title]</td><th>主　　演</th><td>[Player]</td></tr>
        <tr><th>出品公司</th><td>[PublishCom]</td><th>对白语言</th><td>[MovLanguage]</td></tr>
        <tr><th>影片大小</th><td>[MovSize]</td><th>片　　长</th><td>[MovTime]</td></tr>
      </table>
      <div class="summary"><b>剧情简介：</b>[MovSummary]</div>""", """      <h3 class="part">在线观看</h3>
      <table class="grid" cellspacing="0">
        <tr><th>序号</th><th>片段</th><th>说明</th><th>观看</th></tr>
        [Mov]<tr><td>[MovNo]</td><td class="t">[MovName]</td><td>[MovNum]</td><td><a href="[MovUrlA]">普通版</a> | <a href="[MovUrlB]">高清版</a></td></tr>[/Mov]
      </table>
      <h3 class="part">影片介绍</h3>
      <div class="content"><p>[ShowContent]</div>""")

HOUSE = item_page("楼盘信息", """      <table class="infotable" cellspacing="0">
        <tr><th>物业类型</th><td>[HouseType]</td><th>建筑面积</th><td>[HouseArea]</td></tr>
        <tr><th>楼盘地址</th><td colspan="3">[HouseAddress]</td></tr>
        <tr><th>预售许可</th><td>[HouseSaleLc]</td><th>主力户型</th><td>[HouseModel]</td></tr>
        <tr><th>起　　价</th><td class="price">[HousePriceLow]</td><th>均　　价</th><td class="price">[HousePriceMid]</td></tr>
        <tr><th>开工时间</th><td>[HouseBdDate]</td><th>竣工时间</th><td>[HouseCompDate]</td></tr>
        <tr><th>售楼地址</th><td colspan="3">[HouseSaleAddress]</td></tr>
        <tr><th>售楼电话</th><td>[HouseSaleTel]</td><th>传　　真</th><td>[HouseSaleFax]</td></tr>
        <tr><th>电子邮件</th><td>[HouseSaleMail]</td><th>联 系 人</th><td>[Player]</td></tr>
        <tr><th>开 发 商</th><td colspan="3">[Contact]</td></tr>
      </table>
      <div class="summary"><b>楼盘简介：</b>[ShowSummary]</div>""", """      <h3 class="part">楼盘详情</h3>
      <div class="content"><p>[ShowContent]</div>""")

TEMPLATES = {
    "channel.html": CHANNEL,
    "list.html": class_page("class_list", "按更新时间排列"),
    "list_photo.html": class_page("class_list_photo", "点击图片查看图集"),
    "list_soft.html": class_page("class_list_soft", "常用软件 安全下载"),
    "list_music.html": class_page("class_list_music", "新歌新碟"),
    "list_movie.html": class_page("class_list_movie", "新片速递"),
    "list_house.html": class_page("class_list_house", "楼盘信息 · 家居装修"),
    "article.html": ARTICLE,
    "soft.html": SOFT,
    "photo.html": PHOTO,
    "music.html": MUSIC,
    "movie.html": MOVIE,
    "house.html": HOUSE,
}


def main():
    os.makedirs(TEMPLET_DIR, exist_ok=True)
    for name, text in TEMPLATES.items():
        with open(os.path.join(TEMPLET_DIR, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print(f"wrote {len(TEMPLATES)} templates to {TEMPLET_DIR}")


if __name__ == "__main__":
    main()
