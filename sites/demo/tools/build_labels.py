#!/usr/bin/env python3
"""Writes the label files of the demo site into www/Templets/Model/.

A label file is what the administration pages would save: its type, its text (a block tag with
an item template, or static HTML) and its comma-separated options. Keeping them in one table
here keeps the 19 list options in their places. Standard library only; not needed at run time.

Every file is UTF-8 except the special-topic label, which is written in GB2312 under a Chinese
name, as a site edited on a Chinese Windows machine would have it.
"""

import os

SITE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODEL_DIR = os.path.join(SITE_DIR, "www", "Templets", "Model")

GB2312_LABEL = "奥运专题"


def list_options(classid=0, child=1, special=0, num="", infotype=0, page=0, cols=1, titlelen="",
                 contentlen="", out="...", hot=0, elite=0, level=99, orderfield="UpdateTime", ordertype="desc",
                 datenum="", imgw=0, imgh=0):
    """The 19 options of an article or product list, in their order."""
    values = [classid, child, special, num, infotype, page, cols, 1, titlelen, contentlen, out, hot, elite,
              level, orderfield, ordertype, datenum, imgw, imgh]
    text = ",".join(str(v) for v in values)
    assert len(text.split(",")) == 19, text
    return text


def class_options(classid=0, only=0, elite=0, cols=1, order="asc", imgw=0, imgh=0):
    text = ",".join(str(v) for v in [classid, only, elite, cols, order, imgw, imgh])
    assert len(text.split(",")) == 7, text
    return text


def box(title, inner, more="", cls="box"):
    more_link = f'<a class="more" href="{more}">更多&gt;&gt;</a>' if more else ""
    return (f'<div class="{cls}"><div class="boxtitle"><h2>{title}</h2>{more_link}</div>'
            f'<div class="boxbody">{inner}</div></div>')


DATE_ITEM = "<li><span class='date'>[ShowUpdateTime,m-d]</span>[ShowTitle,target=_blank]</li>"

# name -> (CodeType, CodeCss, CodeAttr, display name, CodeExtFile)
LABELS = {
    # ---------------------------------------------------------------- page frame (static)
    "head": (0, """<div class="topbar"><div class="wrap">
<span class="welcome">欢迎光临[SiteName]！今天是 <script type="text/javascript">var d=new Date();document.write(d.getFullYear()+"年"+(d.getMonth()+1)+"月"+d.getDate()+"日");</script></span>
<span class="toplinks"><a href="[SitePath]index.html">网站首页</a> | <a href="[SitePath]news/index.html">新闻中心</a> | <a href="[SitePath]life/photo/index.html">图片欣赏</a> | <a href="[SitePath]tech/soft/index.html">软件下载</a></span>
</div></div>
<div class="header wrap">
<a class="logo" href="[SitePath]index.html"><img src="[SitePath]images/logo.svg" width="240" height="60" alt="[SiteName]" border="0"></a>
<div class="banner"><img src="[SitePath]images/banner.svg" width="680" height="60" alt="同一个世界 同一个梦想" border="0"></div>
</div>
<script type="text/javascript" src="[SitePath]js/menu.js"></script>
<script type="text/javascript" src="[SitePath]js/dropmenu.js"></script>
<div class="nav"><div class="wrap classbar" id="mainnav"><script type="text/javascript" src="[SitePath]js/classmenu.js"></script></div></div>""",
          "", "页头与导航", ""),
    "nav": (2, "[vaxorc] | <a href='[ShowClassLink]'>[ShowClassName]</a>[/vaxorc]",
            class_options(0, 0), "一级栏目导航", ""),
    "foot": (0, """<div class="wrap links">[zolt]friendlink[/zolt]</div>
<div class="footer"><div class="wrap">
<p><a href="[SitePath]index.html">网站首页</a>[zolt]nav[/zolt] | <a href="[SiteUrl]">[SiteUrl]</a></p>
<p>Copyright &copy; 2008 [SiteName] 版权所有　本站内容均为演示用虚构资讯</p>
<p><img src="[SitePath]images/icon_static.svg" width="16" height="16" alt="" align="absmiddle"> 本页由内容管理系统生成静态页面</p>
</div></div>
<script type="text/javascript">
(function(){var nav=document.getElementById("mainnav");if(!nav)return;var a=nav.getElementsByTagName("a"),p=location.pathname,best=null,len=0;
for(var i=0;i<a.length;i++){var h=a[i].getAttribute("href").replace(/index\\.html$/,"");if(h.charAt(h.length-1)!="/")h+="/";
if(p.indexOf(h)==0&&h.length>len){best=a[i];len=h.length;}}if(best)best.className="on";})();
</script>""", "", "页脚与友情链接", ""),
    "friendlink": (0, """<div class="friendlink"><div class="boxtitle"><h2>友情链接</h2><a class="more" href="[CgiPath]FriendSiteReg.asp" target="_blank">申请友情链接&gt;&gt;</a></div>
<div class="logos"><script type="text/javascript" src="[SitePath]js/friendlogo.js"></script></div>
<div class="texts"><script type="text/javascript" src="[SitePath]js/friendtext.js"></script></div></div>""",
                   "", "友情链接", ""),
    "vote": (0, box("网上调查", '<div class="vote"><script type="text/javascript" src="[SitePath]js/showvote1.js"></script></div>'),
             "", "网上调查", ""),
    "vote_olympic": (0, box("奥运调查", '<div class="vote"><script type="text/javascript" src="[SitePath]js/showvote2.js"></script></div>'),
                     "", "奥运调查", ""),
    "side_list": (0, "[zolt]class_siblings[/zolt]\n[zolt]class_hot[/zolt]\n[zolt]vote[/zolt]", "", "列表页侧栏", ""),
    "side_article": (0, "[zolt]class_new[/zolt]\n[zolt]hot[/zolt]\n[zolt]vote_olympic[/zolt]", "", "内容页侧栏", ""),

    # ---------------------------------------------------------------- class blocks
    "channel_subclass": (2, "[vaxorc]<div class='subcls'>[ShowClassImg]<h3><a href='[ShowClassLink]'>[ShowClassName]</a></h3><p>[ShowContent]</p></div>[/vaxorc]",
                         class_options("[ClassID]", 0, 0, 3, "asc", 100, 75), "频道子栏目", ""),
    "class_siblings": (2, box("栏目导航", "<ul class='catlist'>[vaxorc]<li><a href='[ShowClassLink]'>[ShowClassName]</a></li>[/vaxorc]</ul>"),
                       class_options("[ClassID]", 2), "同级栏目", ""),

    # ---------------------------------------------------------------- home page lists
    "headline": (1, "[vaxor]<h1 class='headline'>[ShowTitle,target=_blank]</h1><p class='headsum'>[ShowSummary,0] <a href='[ShowInfoLink]' target=_blank>&#91;详细&#93;</a></p>[/vaxor]",
                 list_options(1, 1, num=1, infotype=1, elite=1, contentlen=160), "头条新闻", ""),
    "focus_pics": (1, "[vaxor]<div class='picitem'>[ShowImg,target=_blank]<p>[ShowTitle,target=_blank]</p></div>[/vaxor]",
                   list_options(0, num=4, infotype=1, cols=2, titlelen=28, imgw=150, imgh=112), "图片新闻", ""),
    "home_latest": (1, "<ul class='list'>[vaxor]<li><span class='date'>[ShowUpdateTime,m-d]</span><span class='cls'>&#91;[ShowClassName, target=_blank]&#93;</span>[ShowTitle,target=_blank]</li>[/vaxor]</ul>",
                    list_options(0, num=9, titlelen=40), "最新更新", "htm"),
    "home_news": (1, box("<a href='[ClassMoreLink]'>[ClassName]</a>", "<ul class='list'>[vaxor]" + DATE_ITEM + "[/vaxor]</ul>", "[ClassMoreLink]"),
                  list_options(1, 1, num=8, titlelen=42), "新闻中心", ""),
    "home_tech": (1, box("<a href='[ClassMoreLink]'>[ClassName]</a>", "<ul class='list'>[vaxor]" + DATE_ITEM + "[/vaxor]</ul>", "[ClassMoreLink]"),
                  list_options(5, 1, num=8, titlelen=42), "科技数码", ""),
    "home_life": (1, box("<a href='[ClassMoreLink]'>[ClassName]</a>", "<ul class='list'>[vaxor]" + DATE_ITEM + "[/vaxor]</ul>", "[ClassMoreLink]"),
                  list_options(11, 1, num=8, titlelen=42), "生活休闲", ""),
    "hot": (1, box("热点排行", "<ol class='rank'>[vaxor]<li><em>[ShowInfoArr]</em>[ShowTitle,target=_blank]</li>[/vaxor]</ol>"),
            list_options(0, num=10, titlelen=34, hot=1, orderfield="Hits"), "热点排行", ""),
    "elite": (1, box("编辑推荐", "<ul class='list dot'>[vaxor]<li>[ShowTitle,target=_blank]</li>[/vaxor]</ul>"),
              list_options(0, num=8, titlelen=36, elite=1), "编辑推荐", ""),
    "home_photos": (1, "[vaxor]<div class='picitem'>[ShowImg,target=_blank]<p>[ShowTitle,target=_blank]</p></div>[/vaxor]",
                    list_options(12, num=4, infotype=3, cols=4, titlelen=24, imgw=150, imgh=112), "图片欣赏", ""),
    "home_soft": (1, "<ul class='list'>[vaxor]<li><span class='date'>[ShowSoftSize]</span>[ShowTitle,target=_blank] <em>[ShowSoftLanguage]/[ShowSoftLc]</em></li>[/vaxor]</ul>",
                  list_options(10, num=6, infotype=2, titlelen=30), "软件下载", ""),
    "home_music": (1, "<ul class='list'>[vaxor]<li><span class='date'>[ShowMusicPublishDate]</span>[ShowTitle,target=_blank]</li>[/vaxor]</ul>",
                   list_options(14, num=5, infotype=4, titlelen=30), "新歌速递", ""),
    "home_movie": (1, "<ul class='list'>[vaxor]<li><span class='date'>[ShowMovTime]</span>[ShowTitle,target=_blank] <em>[ShowMovLanguage]</em></li>[/vaxor]</ul>",
                   list_options(15, num=5, infotype=5, titlelen=30), "影视推荐", ""),
    "home_house": (1, "<ul class='list'>[vaxor]<li><span class='date price'>[ShowHousePriceLow]</span>[ShowTitle,target=_blank]<br><em>[ShowHouseAddress]</em></li>[/vaxor]</ul>",
                   list_options(16, num=5, infotype=6, titlelen=30), "楼盘信息", ""),
    "products": (11, "[vaxorec]<div class='product'><img src='[ShowProductImg,0]' width='100' height='100' alt=''><p class='pname'>[ShowProductName,0]</p><p class='price'>市场价：<s>￥[ShowProductPrice]</s><br>会员价：<b>￥[ShowProductUserPrice]</b><br>VIP价：<b>￥[ShowProductVIPPrice]</b></p></div>[/vaxorec]",
                 list_options(7, 1, num=6, cols=6, titlelen=24), "数码商城", ""),
    GB2312_LABEL: (1, box("<a href='[SitePath]news/index.html'>2008北京奥运专题</a>", "<ul class='list'>[vaxor]" + DATE_ITEM + "[/vaxor]</ul>"),
                   list_options(0, special=1, num=8, titlelen=40), "奥运专题", ""),

    # ---------------------------------------------------------------- class page lists (paged)
    "channel_list": (1, "<ul class='list biglist'>[vaxor]<li><span class='date'>[ShowUpdateTime,y-m-d]</span>[ShowTitle,target=_blank]<span class='cls'>[ShowClassName, target=_blank]</span><p class='sum'>[ShowSummary,0]</p></li>[/vaxor]</ul>",
                     list_options("[ClassID]", 1, page=10, titlelen=56, contentlen=150), "频道分页列表", ""),
    "class_list": (1, "<ul class='list biglist'>[vaxor]<li><span class='date'>[ShowUpdateTime,y-m-d]</span>[ShowTitle,target=_blank] [ShowHot,<img src='[SitePath]images/hot.svg' width='24' height='12' alt='热'>]<p class='sum'>[ShowSummary,0]</p></li>[/vaxor]</ul>",
                   list_options("[ClassID]", 1, page=6, titlelen=60, contentlen=180), "栏目分页列表", ""),
    "class_list_photo": (1, "[vaxor]<div class='picitem'>[ShowImg,target=_blank]<p>[ShowTitle,target=_blank]</p></div>[/vaxor]",
                         list_options("[ClassID]", 1, page=8, infotype=3, cols=4, titlelen=24, imgw=148, imgh=111), "图集分页列表", ""),
    "class_list_soft": (1, "<table class='grid'><tr><th>软件名称</th><th>大小</th><th>语言</th><th>授权</th><th>类别</th><th>更新时间</th></tr>[vaxor]<tr><td class='t'>[ShowTitle,target=_blank]<p class='sum'>[ShowSummary,0]</p></td><td>[ShowSoftSize]</td><td>[ShowSoftLanguage]</td><td>[ShowSoftLc]</td><td>[ShowSoftType]</td><td>[ShowUpdateTime,y-m-d]</td></tr>[/vaxor]</table>",
                        list_options("[ClassID]", 1, page=10, infotype=2, titlelen=40, contentlen=90), "软件分页列表", ""),
    "class_list_music": (1, "<ul class='list biglist'>[vaxor]<li><span class='date'>发行：[ShowMusicPublishDate]</span>[ShowTitle,target=_blank] <em>[ShowMusicPublishCom]</em><p class='sum'>[ShowSummary,0]</p></li>[/vaxor]</ul>",
                         list_options("[ClassID]", 1, page=10, infotype=4, titlelen=50, contentlen=160), "音乐分页列表", ""),
    "class_list_movie": (1, "<ul class='list biglist'>[vaxor]<li><span class='date'>[ShowMovTime] / [ShowMovSize]</span>[ShowTitle,target=_blank] <em>[ShowMovLanguage] · [ShowMovPublishCom]</em><p class='sum'>[ShowSummary,0]</p></li>[/vaxor]</ul>",
                         list_options("[ClassID]", 1, page=10, infotype=5, titlelen=50, contentlen=160), "电影分页列表", ""),
    "class_list_house": (1, "<table class='grid'><tr><th>楼盘名称</th><th>物业类型</th><th>起价</th><th>均价</th><th>销售电话</th></tr>[vaxor]<tr><td class='t'>[ShowTitle,target=_blank]<p class='sum'>[ShowHouseAddress]</p></td><td>[ShowHouseType]</td><td class='price'>[ShowHousePriceLow]</td><td>[ShowHousePriceMid]</td><td>[HouseSaleTel]</td></tr>[/vaxor]</table>",
                         list_options("[ClassID]", 1, page=10, infotype=6, titlelen=40), "楼盘分页列表", ""),

    # ---------------------------------------------------------------- class-relative sidebars
    "class_hot": (1, box("本栏热门", "<ol class='rank'>[vaxor]<li><em>[ShowInfoArr]</em>[ShowTitle,target=_blank]</li>[/vaxor]</ol>"),
                  list_options("[ClassID]", 1, num=8, titlelen=34, orderfield="Hits"), "本栏热门", ""),
    "class_new": (1, box("本栏最新", "<ul class='list dot'>[vaxor]<li>[ShowTitle,target=_blank]</li>[/vaxor]</ul>"),
                  list_options("[ClassID]", 1, num=8, titlelen=36), "本栏最新", ""),
}


# Labels that only make sense inside the page that names them: bound to the page's class, paged,
# or a product list, whose options the label publisher does not add. Without a display name the
# label publisher makes no script file of them.
PAGE_ONLY = {"channel_subclass", "class_siblings", "side_list", "side_article", "products",
             "channel_list", "class_list", "class_list_photo", "class_list_soft",
             "class_list_music", "class_list_movie", "class_list_house", "class_hot",
             "class_new"}
PAGE_ONLY_NOTE = ("  <!-- Expanded in the pages that name it only: without a display name no script"
                  " file is made. -->\n")


def xml_text(code_id, name, label):
    code_type, css, attr, display, ext_file = label
    encoding = "gb2312" if name == GB2312_LABEL else "utf-8"
    intro = "奥运专题文章列表（本文件以 GB2312 编码保存）" if name == GB2312_LABEL else display
    code_name = "" if name in PAGE_ONLY else display
    return (f'<?xml version="1.0" encoding="{encoding}"?>\n'
            "<vaxorcode>\n"
            f"  <CodeID>{code_id}</CodeID>\n"
            + (PAGE_ONLY_NOTE if name in PAGE_ONLY else "") +
            f"  <CodeName>{code_name}</CodeName>\n"
            f"  <CodeFileName>{name}</CodeFileName>\n"
            f"  <CodeType>{code_type}</CodeType>\n"
            f"  <CodeCss><![CDATA[{css}\n]]></CodeCss>\n"
            f"  <CodeAttr>{attr}</CodeAttr>\n"
            f"  <CodeIntro>{intro}</CodeIntro>\n"
            f"  <CodeExtFile>{ext_file}</CodeExtFile>\n"
            "  <CodeEncoding>GB2312</CodeEncoding>\n"
            "</vaxorcode>\n")


def main():
    os.makedirs(MODEL_DIR, exist_ok=True)
    for code_id, (name, label) in enumerate(LABELS.items(), 1):
        text = xml_text(code_id, name, label)
        encoding = "gb2312" if name == GB2312_LABEL else "utf-8"
        with open(os.path.join(MODEL_DIR, name + ".xml"), "wb") as f:
            f.write(text.encode(encoding))
    print(f"wrote {len(LABELS)} labels to {MODEL_DIR}")


if __name__ == "__main__":
    main()
