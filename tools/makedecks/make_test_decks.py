#!/usr/bin/python3
# Writes the folder of varied decks the decks run opens (tests/decks), made by LibreOffice itself
# through its Python bridge (Debian package python3-uno; run with the system's /usr/bin/python3):
#
#   /usr/bin/python3 tools/makedecks/make_test_decks.py tests/decks
#
# Every deck is made from scratch or from one of LibreOffice's own templates, so the folder holds
# nothing taken from elsewhere. Besides the decks LibreOffice opens, it holds what a library meets
# in real life and the program must refuse cleanly: a password-protected deck, a deck cut short,
# a zero-byte file and a text file named ".ppt". The large deck of the run is made at test time.
# It also holds the documents of Word and Excel items (".doc" and ".xls", made by LibreOffice's
# Writer and Calc), whose pages become the slides of their companions, and the broken ones the
# program must refuse: a text file named ".doc", a workbook cut short, and a workbook and a
# document behind a password.
# "--notes" makes only the deck whose notes pages carry header, footer, date and number
# placeholders around the notes body, as decks made by PowerPoint do; "--links" only the ".ppt"
# with a click that opens a web address and one that goes to another of its slides.
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

import uno
from com.sun.star.awt import Point, Size
from com.sun.star.beans import PropertyValue

CM = 1000  # 1/100 mm per cm
WIDE = (28000, 15750)  # 16:9
SCREEN = (25400, 19050)  # 4:3, 10 x 7.5 inches
TEMPLATES = "/usr/lib/libreoffice/share/template/common/presnt"


def props(**kw):
    out = []
    for k, v in kw.items():
        p = PropertyValue()
        p.Name = k
        p.Value = v
        out.append(p)
    return tuple(out)


def png(path, w, h, pixel):
    """A small PNG of w x h, pixel(x, y) -> (r, g, b)."""
    raw = b"".join(b"\0" + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Office:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="decks-")
        pipe = "decks%d" % os.getpid()
        self.proc = subprocess.Popen(
            ["/usr/lib/libreoffice/program/soffice.bin", "--headless", "--invisible", "--nologo", "--norestore",
             "--nodefault", "--nolockcheck", "--accept=pipe,name=%s;urp;" % pipe,
             "-env:UserInstallation=file://%s/profile" % self.dir],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        for _ in range(600):
            try:
                # A connection counts once it has answered a call: the office now and then refuses
                # the first call on a fresh one (its bridge disposed during the call).
                self.ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                self.smgr = self.ctx.ServiceManager
                break
            except Exception:
                if self.proc.poll() is not None and self.proc.returncode != 81:
                    raise
                if self.proc.poll() == 81:  # a fresh profile restarts once
                    self.proc = subprocess.Popen(self.proc.args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(0.1)
        else:
            raise RuntimeError("LibreOffice did not answer")
        self.desktop = self.smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)

    def new(self, template=None):
        if template:
            url = uno.systemPathToFileUrl(os.path.join(TEMPLATES, template))
            return self.desktop.loadComponentFromURL(url, "_blank", 0, props(Hidden=True, AsTemplate=True))
        return self.desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, props(Hidden=True))

    def new_document(self, kind):
        return self.desktop.loadComponentFromURL("private:factory/" + kind, "_blank", 0, props(Hidden=True))

    def quit(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


FILTERS = {".ppt": "MS PowerPoint 97", ".pptx": "Impress MS PowerPoint 2007 XML", ".odp": "impress8",
           ".doc": "MS Word 97", ".xls": "MS Excel 97", ".docx": "MS Word 2007 XML"}


def save(doc, path, password=None):
    extra = {"FilterName": FILTERS[os.path.splitext(path)[1]], "Overwrite": True}
    if password:
        extra["Password"] = password
    doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(path)), props(**extra))
    doc.close(True)


def encrypt_ooxml(office, plain, path, password):
    """The Office Open XML file `plain` encrypted as Word and Excel 2007 encrypt one behind a password
    (ECMA-376 standard encryption: AES-128, the key from SHA-1), written to `path`: a compound file
    of two streams, written by LibreOffice's own OLE storage. LibreOffice reads such files but
    writes none through its API, so the encryption is done here (Debian's python3-cryptography)."""
    import hashlib
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

    def aes(key, data):
        e = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
        return e.update(data) + e.finalize()

    salt, verifier = os.urandom(16), os.urandom(16)
    h = hashlib.sha1(salt + password.encode("utf-16-le")).digest()
    for i in range(50000):
        h = hashlib.sha1(struct.pack("<I", i) + h).digest()
    h = hashlib.sha1(h + struct.pack("<I", 0)).digest().ljust(64, b"\0")
    key = (hashlib.sha1(bytes(b ^ 0x36 for b in h)).digest() + hashlib.sha1(bytes(b ^ 0x5C for b in h)).digest())[:16]
    provider = "Microsoft Enhanced RSA and AES Cryptographic Provider\0".encode("utf-16-le")
    # Flags (CryptoAPI, AES), no extra size, AES-128, SHA-1, a 128-bit key, the AES provider type.
    header = struct.pack("<8I", 0x24, 0, 0x660E, 0x8004, 128, 0x18, 0, 0) + provider
    check = (struct.pack("<I", 16) + salt + aes(key, verifier) + struct.pack("<I", 20)
             + aes(key, hashlib.sha1(verifier).digest().ljust(32, b"\0")))
    info = struct.pack("<HHII", 3, 2, 0x24, len(header)) + header + check
    with open(plain, "rb") as f:
        data = f.read()
    package = struct.pack("<Q", len(data)) + aes(key, data.ljust(len(data) + (-len(data) % 16), b"\0"))

    files = office.smgr.createInstanceWithContext("com.sun.star.ucb.SimpleFileAccess", office.ctx)
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    if files.exists(url):
        files.kill(url)
    stream = files.openFileReadWrite(url)
    storage = office.smgr.createInstanceWithArgumentsAndContext("com.sun.star.embed.OLESimpleStorage",
                                                                (stream, True), office.ctx)
    for name, content in (("EncryptionInfo", info), ("EncryptedPackage", package)):
        storage.insertByName(name, office.smgr.createInstanceWithArgumentsAndContext(
            "com.sun.star.io.SequenceInputStream", (uno.ByteSequence(content),), office.ctx))
    storage.commit()
    stream.getOutputStream().closeOutput()


def cut_short(whole, path, part):
    """The first 1/`part` of the file `whole` at `path`: a download that stopped on the way."""
    with open(whole, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[: len(data) // part])


def set_size(doc, size):
    for pages in (doc.DrawPages, doc.MasterPages):
        for i in range(pages.Count):
            pages.getByIndex(i).Width, pages.getByIndex(i).Height = size


def page(doc, index, layout):
    """Slide `index` (0-based), made when missing, with an automatic layout (1 title, 0 title and text...)."""
    pages = doc.DrawPages
    while pages.Count <= index:
        pages.insertNewByIndex(pages.Count)
    p = pages.getByIndex(index)
    p.Layout = layout
    return p


def placeholders(p):
    return [p.getByIndex(i) for i in range(p.Count)]


def notes(p, text):
    np = p.NotesPage
    for i in range(np.Count):
        s = np.getByIndex(i)
        if s.ShapeType == "com.sun.star.presentation.NotesShape":
            s.String = text
            return
    raise RuntimeError("no notes shape")


def shape(doc, p, kind, x, y, w, h):
    s = doc.createInstance("com.sun.star.drawing." + kind)
    p.add(s)
    s.Position = Point(x, y)
    s.Size = Size(w, h)
    return s


def title_and_text(doc, index, title, body, note=None, layout=1):
    p = page(doc, index, layout)
    shapes = placeholders(p)
    if shapes:
        shapes[0].String = title
    if len(shapes) > 1:
        shapes[1].String = body
    if note:
        notes(p, note)
    return p


def add_picture(office, doc, p, path, x, y, w, h):
    provider = office.smgr.createInstanceWithContext("com.sun.star.graphic.GraphicProvider", office.ctx)
    graphic = provider.queryGraphic(props(URL=uno.systemPathToFileUrl(path)))
    g = shape(doc, p, "GraphicObjectShape", x, y, w, h)
    g.Graphic = graphic
    return g


def colour(r, g, b):
    return (r << 16) | (g << 8) | b


def notes_placeholder(kind, number, text, field=False):
    """A notes-page placeholder of `kind` (sldNum, hdr, ftr, dt) holding `text` as PowerPoint writes it."""
    run = ('<a:fld id="{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}" type="slidenum"><a:t>%s</a:t></a:fld>' % text
           if field else "<a:r><a:t>%s</a:t></a:r>" % text)
    return ('<p:sp><p:nvSpPr><p:cNvPr id="%d" name="%s %d"/><p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr>'
            '<p:nvPr><p:ph type="%s" sz="quarter" idx="%d"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/>'
            "<a:lstStyle/><a:p>%s</a:p></p:txBody></p:sp>") % (100 + number, kind, number, kind, number, run)


def notes_among_placeholders(office, out, scratch):
    """A 4:3 deck whose notes pages list the slide number, header, footer and date placeholders
    before and after the notes body, in the orders PowerPoint's files come in; the third slide's
    body is empty while its number placeholder holds text, and the fourth slide's notes come before
    an empty header. LibreOffice writes the deck, then each notes page of its ".pptx" is laid out
    again."""
    name = "Notes among placeholders.pptx"
    notes_text = ["Welcome everyone and introduce the team.", "Two numbers to remember: 12 and 40.", "(emptied below)",
                  "Questions from the floor."]
    orders = [["img", "body", "num", "hdr", "ftr"], ["hdr", "dt", "img", "body", "num", "ftr"],
              ["img", "empty body", "num"], ["img", "body", "empty hdr"]]
    doc = office.new()
    set_size(doc, SCREEN)
    for i, note in enumerate(notes_text):
        title_and_text(doc, i, "Quarter review %d" % (i + 1), "Point one\nPoint two", note)
    plain = os.path.join(scratch, "notes.pptx")
    save(doc, plain)
    with zipfile.ZipFile(plain) as zin, zipfile.ZipFile(os.path.join(out, name), "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            page = re.match(r"ppt/notesSlides/(notesSlide\d+\.xml)$", item.filename)
            if page:
                # The slide a notes page belongs to, from the page's relationships.
                rels = zin.read("ppt/notesSlides/_rels/%s.rels" % page.group(1)).decode("utf-8")
                slide = int(re.search(r'Target="\.\./slides/slide(\d+)\.xml"', rels).group(1))
                xml = data.decode("utf-8")
                shapes = re.findall(r"<p:sp>.*?</p:sp>", xml)
                body = next(s for s in shapes if 'type="body"' in s)
                parts = {"img": next(s for s in shapes if 'type="sldImg"' in s),
                         "body": body,
                         "empty body": re.sub(r"<a:r>.*?</a:r>", "", body),
                         "num": notes_placeholder("sldNum", 5, "&lt;#&gt;", field=True),
                         "hdr": notes_placeholder("hdr", 2, "Notes header"),
                         "empty hdr": notes_placeholder("hdr", 2, ""),
                         "ftr": notes_placeholder("ftr", 4, "Notes footer"),
                         "dt": notes_placeholder("dt", 3, "12/12/2026")}
                start, end = xml.index(shapes[0]), xml.index(shapes[-1]) + len(shapes[-1])
                data = (xml[:start] + "".join(parts[k] for k in orders[slide - 1]) + xml[end:]).encode("utf-8")
            zout.writestr(item.filename, data)  # not `item`: writing would move its offset in `zin`
    return [name]


def web_links(office, out, scratch):
    """A 16:9 ".ppt" (another size than the show's) of four slides, saved by LibreOffice (so
    without the program's own records): the second slide holds a text box that opens a web address
    when clicked, the first one a text box that goes to the third slide. The ".ppt" keeps that
    click by the slide's number, as PowerPoint's files do (LibreOffice writes it only for a slide
    that has a name, which the file does not keep)."""
    name = "Web links.ppt"
    # Without the preview picture the ".ppt" filter writes by default (nearly 600 KB).
    provider = office.smgr.createInstanceWithContext("com.sun.star.configuration.ConfigurationProvider", office.ctx)
    export = provider.createInstanceWithArguments(
        "com.sun.star.configuration.ConfigurationUpdateAccess",
        props(nodepath="/org.openoffice.Office.Common/Filter/Microsoft/Export"))
    export.setPropertyValue("EnablePowerPointPreview", False)
    export.commitChanges()
    doc = office.new()
    set_size(doc, WIDE)
    title_and_text(doc, 0, "Where to read more", "Links on the next slide")
    p = title_and_text(doc, 1, "Our site", "", layout=19)
    box = shape(doc, p, "TextShape", 4 * CM, 8 * CM, 16 * CM, 2 * CM)
    box.String = "Visit the project site"
    box.OnClick = uno.Enum("com.sun.star.presentation.ClickAction", "DOCUMENT")
    box.Bookmark = "https://example.org/tessavue/links"
    sources = title_and_text(doc, 2, "Sources", "The reading list", layout=1)
    title_and_text(doc, 3, "Thanks", "Questions welcome", layout=1)
    sources.Name = "Sources"
    jump = shape(doc, doc.DrawPages.getByIndex(0), "TextShape", 4 * CM, 12 * CM, 16 * CM, 2 * CM)
    jump.String = "Straight to the sources"
    jump.OnClick = uno.Enum("com.sun.star.presentation.ClickAction", "BOOKMARK")
    jump.Bookmark = "Sources"
    save(doc, os.path.join(out, name))
    return [name]


def make(office, out, scratch):
    made = []

    # A deck from LibreOffice's own "Vivid" template: 16:9, titles, bullets and notes.
    doc = office.new("Vivid.otp")
    set_size(doc, WIDE)
    topics = [("Spring planning", "Goals for the season\nWho does what\nDates to keep"),
              ("Budget", "Travel within limits\nTwo new laptops\nTraining days"),
              ("Timeline", "March: kick-off\nApril: first review\nJune: launch"),
              ("Risks", "Late suppliers\nHolidays in May"),
              ("Next steps", "Send the minutes\nBook the rooms")]
    for i, (t, b) in enumerate(topics):
        title_and_text(doc, i, t, b, "Notes for %s: keep it short." % t.lower(), layout=1 if i else 0)
    save(doc, os.path.join(out, "Spring planning 16x9.pptx"))
    made.append("Spring planning 16x9.pptx")

    # Pictures and notes, 4:3, in the old binary format.
    pics = []
    for n, (r, g, b) in enumerate([(200, 60, 40), (40, 120, 200), (60, 170, 80)]):
        path = os.path.join(scratch, "pic%d.png" % n)
        png(path, 96, 72, lambda x, y, r=r, g=g, b=b: (r if (x // 12 + y // 12) % 2 else 255, g, b))
        pics.append(path)
    doc = office.new()
    set_size(doc, SCREEN)
    for i in range(4):
        p = title_and_text(doc, i, "Field trip %d" % (i + 1), "", "Photo %d: say where it was taken." % (i + 1), layout=19)
        add_picture(office, doc, p, pics[i % 3], 3 * CM, 4 * CM, 12 * CM, 9 * CM)
        if i == 3:
            add_picture(office, doc, p, pics[0], 16 * CM, 4 * CM, 6 * CM, 4500)
    save(doc, os.path.join(out, "Field trip pictures 4x3.ppt"))
    made.append("Field trip pictures 4x3.ppt")

    # Many shapes: a grid of 240 coloured rectangles, a slide of groups and connectors.
    doc = office.new()
    set_size(doc, SCREEN)
    p = title_and_text(doc, 0, "", "", "Two hundred and forty shapes.", layout=20)
    for k in range(240):
        s = shape(doc, p, "RectangleShape", 500 + (k % 20) * 1220, 600 + (k // 20) * 1500, 1000, 1200)
        s.FillColor = colour((k * 37) % 256, (k * 91) % 256, (k * 53) % 256)
        s.String = str(k + 1)
    p = title_and_text(doc, 1, "Groups", "", "Shapes grouped in threes.", layout=19)
    for gi in range(6):
        coll = office.smgr.createInstanceWithContext("com.sun.star.drawing.ShapeCollection", office.ctx)
        for j in range(3):
            e = shape(doc, p, "EllipseShape", 1500 + gi * 3800 + j * 600, 6000 + j * 2500, 2500, 2000)
            e.FillColor = colour(60 * j, 90 + 20 * gi, 200 - 25 * gi)
            coll.add(e)
        p.group(coll)
    save(doc, os.path.join(out, "Many shapes.odp"))
    made.append("Many shapes.odp")

    # Tables and a chart, 16:9, OOXML.
    doc = office.new("Focus.otp")
    set_size(doc, WIDE)
    p = title_and_text(doc, 0, "Sales by region", "", "Read the table row by row.", layout=19)
    t = shape(doc, p, "TableShape", 2 * CM, 4 * CM, 20 * CM, 8 * CM)
    model = t.Model
    model.Rows.insertByIndex(0, 3)
    model.Columns.insertByIndex(0, 2)
    for c in range(3):
        model.Columns.getByIndex(c).Width = 20 * CM // 3
    cells = [["Region", "Q1", "Q2"], ["North", "120", "135"], ["South", "98", "110"], ["East", "143", "150"]]
    for r, row in enumerate(cells):
        for c, v in enumerate(row):
            model.getCellByPosition(c, r).String = v
    p = title_and_text(doc, 1, "The same as a chart", "", "Q2 beats Q1 everywhere.", layout=19)
    chart = shape(doc, p, "OLE2Shape", 3 * CM, 4 * CM, 18 * CM, 10 * CM)
    chart.CLSID = "12dcae26-281f-416f-a234-c3086127382e"
    cdoc = chart.Model
    if cdoc is not None:
        cdoc.Diagram = cdoc.createInstance("com.sun.star.chart.BarDiagram")
        data = cdoc.Data
        data.setData(((120.0, 135.0), (98.0, 110.0), (143.0, 150.0)))
        data.setRowDescriptions(("North", "South", "East"))
        data.setColumnDescriptions(("Q1", "Q2"))
    title_and_text(doc, 2, "Summary", "East leads\nSouth grows fastest", "End here.", layout=1)
    save(doc, os.path.join(out, "Tables and chart 16x9.pptx"))
    made.append("Tables and chart 16x9.pptx")

    # East Asian and right-to-left text, named slides (an OpenDocument file keeps slide names).
    doc = office.new("Blue_Curve.otp")
    set_size(doc, SCREEN)
    texts = [("会議の議題", "新製品の紹介\n来年度の計画", "日本語のノート"),
             ("产品路线图", "第一季度：设计\n第二季度：测试", "中文备注"),
             ("جدول الأعمال", "مقدمة\nالنتائج\nالأسئلة", "ملاحظات باللغة العربية"),
             ("סדר היום", "פתיחה\nסיכום", "הערות בעברית")]
    for i, (t, b, n) in enumerate(texts):
        p = title_and_text(doc, i, t, b, n)
        p.Name = ["Agenda JA", "Roadmap ZH", "Agenda AR", "Agenda HE"][i]
    save(doc, os.path.join(out, "Scripts of the world.odp"))
    made.append("Scripts of the world.odp")

    # An empty deck: one blank slide and nothing on it.
    doc = office.new()
    set_size(doc, SCREEN)
    page(doc, 0, 20)
    save(doc, os.path.join(out, "Blank.odp"))
    made.append("Blank.odp")

    # A deck behind a password: LibreOffice cannot open it without one.
    doc = office.new()
    title_and_text(doc, 0, "Board only", "Salaries", "Confidential.", layout=1)
    save(doc, os.path.join(out, "Password protected.odp"), password="board")
    made.append("Password protected.odp")

    # A deck cut short (a download that stopped half way).
    doc = office.new()
    set_size(doc, WIDE)
    for i in range(3):
        title_and_text(doc, i, "Half a deck %d" % (i + 1), "This file ends early.", layout=1)
    whole = os.path.join(scratch, "whole.pptx")
    save(doc, whole)
    cut_short(whole, os.path.join(out, "Cut short.pptx"), 2)
    made.append("Cut short.pptx")

    # Not decks at all, named like one.
    with open(os.path.join(out, "Shopping list.ppt"), "w") as f:
        f.write("eggs\nmilk\nbread\n")
    open(os.path.join(out, "Zero bytes.ppt"), "wb").close()
    made += ["Shopping list.ppt", "Zero bytes.ppt"]
    return made


def report(office, path, title, pages, password=None):
    """A Word document of `pages` pages: a heading, a coloured table and paragraphs on each page.
    With a password, LibreOffice writes it encrypted, as Word does a document behind one."""
    doc = office.new_document("swriter")
    text = doc.Text
    cursor = text.createTextCursor()
    for n in range(pages):
        cursor.gotoEnd(False)
        if n:
            cursor.BreakType = uno.Enum("com.sun.star.style.BreakType", "PAGE_BEFORE")
        cursor.ParaStyleName = "Heading 1"
        text.insertString(cursor, "%s, page %d" % (title, n + 1), False)
        text.insertControlCharacter(cursor, uno.getConstantByName(
            "com.sun.star.text.ControlCharacter.PARAGRAPH_BREAK"), False)
        cursor.BreakType = uno.Enum("com.sun.star.style.BreakType", "NONE")
        cursor.ParaStyleName = "Default Paragraph Style"
        table = doc.createInstance("com.sun.star.text.TextTable")
        table.initialize(3, 3)
        text.insertTextContent(cursor, table, False)
        for r in range(3):
            for c in range(3):
                cell = table.getCellByPosition(c, r)
                cell.setString("R%dC%d" % (r + 1, c + 1) if r else "Column %d" % (c + 1))
                cell.BackColor = colour(40 + 60 * c, 120, 200 - 40 * r) if r == 0 else colour(235, 240, 250)
        cursor.gotoEnd(False)
        for k in range(6):
            text.insertString(cursor, "Paragraph %d of page %d. The team met at the site, counted the boxes and "
                              "wrote down what was missing; the list goes out on Friday." % (k + 1, n + 1), False)
            text.insertControlCharacter(cursor, uno.getConstantByName(
                "com.sun.star.text.ControlCharacter.PARAGRAPH_BREAK"), False)
    save(doc, path, password=password)


def workbook(office, path, password=None):
    """An Excel workbook that prints on four pages: three of a long sheet, one of a short one."""
    doc = office.new_document("scalc")
    sheets = doc.Sheets
    sheets.insertNewByName("Summary", 1)
    data = sheets.getByIndex(0)
    data.Name = "Expenses"
    for c, head in enumerate(["Date", "Item", "Team", "Amount", "VAT", "Total"]):
        data.getCellByPosition(c, 0).setString(head)
        data.getCellByPosition(c, 0).CellBackColor = colour(60, 120, 200)
    for r in range(1, 150):
        data.getCellByPosition(0, r).setString("2026-%02d-%02d" % (1 + r % 12, 1 + r % 28))
        data.getCellByPosition(1, r).setString("Item %d" % r)
        data.getCellByPosition(2, r).setString(["North", "South", "East", "West"][r % 4])
        data.getCellByPosition(3, r).setValue(10 + (r * 37) % 250)
        data.getCellByPosition(4, r).setFormula("=D%d*0.2" % (r + 1))
        data.getCellByPosition(5, r).setFormula("=D%d+E%d" % (r + 1, r + 1))
    summary = sheets.getByIndex(1)
    summary.getCellByPosition(0, 0).setString("Total")
    summary.getCellByPosition(1, 0).setFormula("=SUM(Expenses.F2:F150)")
    summary.getCellByPosition(0, 0).CellBackColor = colour(200, 80, 60)
    save(doc, path, password=password)


def make_documents(office, out, scratch):
    made = []
    report(office, os.path.join(out, "Field report.doc"), "Field report", 4)
    made.append("Field report.doc")
    # The document of the benchmark: ten pages.
    report(office, os.path.join(out, "Ten pages.doc"), "Ten pages", 10)
    made.append("Ten pages.doc")
    workbook(office, os.path.join(out, "Expenses.xls"))
    made.append("Expenses.xls")

    # What a library meets and the program must refuse: a text file named ".doc", a workbook cut
    # short, a workbook and a document behind a password.
    with open(os.path.join(out, "Shopping list.doc"), "w") as f:
        f.write("eggs\nmilk\nbread\n")
    made.append("Shopping list.doc")
    whole = os.path.join(scratch, "whole.xls")
    workbook(office, whole)
    cut_short(whole, os.path.join(out, "Cut short.xls"), 3)
    made.append("Cut short.xls")
    workbook(office, os.path.join(out, "Password protected.xls"), password="board")
    made.append("Password protected.xls")
    report(office, os.path.join(out, "Password protected.doc"), "Board only", 1, password="board")
    made.append("Password protected.doc")
    # A Word 2007 document behind a password under a ".doc" name, which Word opens by its content.
    whole = os.path.join(scratch, "whole.docx")
    report(office, whole, "Board only", 1)
    encrypt_ooxml(office, whole, os.path.join(out, "Password protected 2007.doc"), "board")
    made.append("Password protected 2007.doc")
    return made


def main():
    # "--documents" makes the documents alone, "--notes" the deck of notes among placeholders alone,
    # "--links" the deck of web links alone (the other decks stay as they are).
    args = [a for a in sys.argv[1:] if a not in ("--documents", "--notes", "--links")]
    documents_only = "--documents" in sys.argv[1:]
    notes_only = "--notes" in sys.argv[1:]
    links_only = "--links" in sys.argv[1:]
    if len(args) != 1:
        print("usage: make_test_decks.py [--documents | --notes | --links] <folder>", file=sys.stderr)
        return 2
    out = args[0]
    os.makedirs(out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="decks-pictures-")
    office = Office()
    try:
        if notes_only:
            made = notes_among_placeholders(office, out, scratch)
        elif links_only:
            made = web_links(office, out, scratch)
        elif documents_only:
            made = make_documents(office, out, scratch)
        else:
            made = (make(office, out, scratch) + notes_among_placeholders(office, out, scratch)
                    + web_links(office, out, scratch) + make_documents(office, out, scratch))
        for name in made:
            print("%8d  %s" % (os.path.getsize(os.path.join(out, name)), name))
    finally:
        office.quit()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
