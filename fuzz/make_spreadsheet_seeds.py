#!/usr/bin/python3
# Makes the hand-made seeds of fuzz_xlsx and fuzz_ods: small workbooks that between them hold every
# kind of cell and part the readers know, written the ways other programs write them (shared and
# inline strings, styles with date formats, relationship targets absolute, relative and with "..",
# repeated rows and cells, dates, times, booleans, formulas with and without a result). The fuzz
# targets' mutator keeps inputs archives and changes their parts, so a part missing here is a part
# the fuzzer hardly reaches. The .xls seeds of fuzz_xls and fuzz_xlsread need python3-xlwt and
# python3-xlrd (and the office programs' files among the test fixtures), the rest
# only Python's standard library; run from the project folder:
# /usr/bin/python3 fuzz/make_spreadsheet_seeds.py
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.spreadsheetml"


def write(path, members):
    """An archive of (name, text) members in the order given, stored: the mutator writes stored
    archives, and a deflated seed would set the fuzzer's largest input too small for its stored
    form. The fixtures among the seeds are deflated."""
    with zipfile.ZipFile(path, "w") as archive:
        for name, text in members:
            info = zipfile.ZipInfo(name, date_time=(2024, 3, 5, 14, 30, 0))
            info.compress_type = zipfile.ZIP_STORED
            archive.writestr(info, text.encode("utf-8"))


def content_types(sheets, shared=True, styles=True, prefix="/xl/"):
    overrides = [f'<Override PartName="{prefix}workbook.xml" ContentType="{CT}.sheet.main+xml"/>']
    overrides += [f'<Override PartName="{prefix}worksheets/{s}" ContentType="{CT}.worksheet+xml"/>' for s in sheets]
    if shared:
        overrides.append(f'<Override PartName="{prefix}sharedStrings.xml" ContentType="{CT}.sharedStrings+xml"/>')
    if styles:
        overrides.append(f'<Override PartName="{prefix}styles.xml" ContentType="{CT}.styles+xml"/>')
    return (XML + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>' + "".join(overrides) + "</Types>")


def relationships(targets):
    """(id, kind, target) triples; kind is the last word of the relationship type."""
    items = "".join(f'<Relationship Id="{i}" Type="{REL}/{kind}" Target="{target}"/>' for i, kind, target in targets)
    return XML + f'<Relationships xmlns="{PKG_REL}">{items}</Relationships>'


def workbook(names, date1904=False):
    sheets = "".join(f'<sheet name="{n}" sheetId="{k + 1}" r:id="rId{k + 1}"/>' for k, n in enumerate(names))
    pr = '<workbookPr date1904="1"/>' if date1904 else "<workbookPr/>"
    return (XML + f'<workbook xmlns="{MAIN}" xmlns:r="{REL}">{pr}<sheets>{sheets}</sheets>'
            '<definedNames><definedName name="Daten">Messungen!$A$1:$C$9</definedName></definedNames></workbook>')


def sheet(rows, extra=""):
    return (XML + f'<worksheet xmlns="{MAIN}" xmlns:r="{REL}"><dimension ref="A1:E9"/>'
            f"<sheetData>{rows}</sheetData>{extra}</worksheet>")


STYLES = (XML + f'<styleSheet xmlns="{MAIN}"><numFmts count="3">'
          '<numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd\\ hh:mm"/>'
          '<numFmt numFmtId="165" formatCode="[h]:mm:ss"/>'
          '<numFmt numFmtId="166" formatCode="0.00&quot; m&quot;"/></numFmts>'
          '<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
          '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
          '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
          '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
          '<cellXfs count="6"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
          '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
          '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
          '<xf numFmtId="21" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
          '<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
          '<xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
          "</styleSheet>")

SHARED = (XML + f'<sst xmlns="{MAIN}" count="4" uniqueCount="4"><si><t>Azimut</t></si>'
          '<si><t xml:space="preserve"> Quarz &lt;&amp;&gt; "Ader" </t></si>'
          '<si><r><rPr><b/><sz val="11"/></rPr><t>rot </t></r><r><t>blau</t></r></si>'
          '<si><t>Grüße</t><rPh sb="0" eb="1"><t>x</t></rPh></si></sst>')

# Every kind of cell: shared and inline strings, numbers plain and as dates, times and date-times
# by their style, booleans, errors, formulas with a stored number, text or none.
MEASUREMENTS = sheet(
    '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'
    '<row r="2" spans="1:5"><c r="A2"><v>123.5</v></c><c r="B2"><v>-4.5E-3</v></c><c r="C2" t="n"><v>1e300</v></c>'
    '<c r="D2" s="5"><v>2.5</v></c><c r="E2" t="inlineStr"><is><t>inline</t></is></c></row>'
    '<row r="3"><c r="A3" s="1"><v>45356</v></c><c r="B3" s="2"><v>45356.604166666664</v></c>'
    '<c r="C3" s="3"><v>0.6041666666666666</v></c><c r="D3" s="4"><v>1.25</v></c></row>'
    '<row r="4"><c r="A4" t="b"><v>1</v></c><c r="B4" t="b"><v>0</v></c><c r="C4" t="e"><v>#DIV/0!</v></c>'
    '<c r="D4" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>'
    '<row r="5"><c r="A5"><f>A2*2</f><v>247</v></c><c r="B5" t="str"><f>"A"&amp;"B"</f><v>AB</v></c>'
    '<c r="C5"><f>SUM(A2:B2)</f></c><c r="D5" t="b"><f>TRUE()</f><v>1</v></c>'
    '<c r="E5"><f t="shared" ref="E5:E6" si="0">A2+1</f><v>124.5</v></c></row>'
    '<row r="6"><c r="E6"><f t="shared" si="0"/><v>-3.5</v></c><c r="A6" t="s"><v>3</v></c></row>'
    '<row r="7"><c r="A7" t="d"><v>2024-03-05T14:30:00</v></c><c r="B7" t="inlineStr"><is><r><t>a</t></r>'
    '<r><rPr><i/></rPr><t>b</t></r></is></c><c r="C7" t="array"><f t="array" ref="C7">A2*3</f><v>370.5</v></c></row>'
    '<row r="9"><c r="XFD1048576"><v>7</v></c></row>',
    '<mergeCells count="1"><mergeCell ref="A8:B8"/></mergeCells>')

SECOND = sheet('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>0.1</v></c></row>'
               '<row r="6"><c r="D6" t="inlineStr"><is><t>Köln</t></is></c></row>')


def xlsx_seeds(folder):
    # As office suites and libxlsxwriter write it: targets relative to the part that names them.
    write(os.path.join(folder, "relative-targets.xlsx"), [
        ("[Content_Types].xml", content_types(["sheet1.xml", "sheet2.xml"])),
        ("_rels/.rels", relationships([("rId1", "officeDocument", "xl/workbook.xml")])),
        ("xl/workbook.xml", workbook(["Messungen", "Zweites Blatt äöü"])),
        ("xl/_rels/workbook.xml.rels", relationships([
            ("rId1", "worksheet", "worksheets/sheet1.xml"), ("rId2", "worksheet", "worksheets/sheet2.xml"),
            ("rId3", "sharedStrings", "sharedStrings.xml"), ("rId4", "styles", "styles.xml")])),
        ("xl/styles.xml", STYLES),
        ("xl/sharedStrings.xml", SHARED),
        ("xl/worksheets/sheet1.xml", MEASUREMENTS),
        ("xl/worksheets/sheet2.xml", SECOND),
    ])
    # As some libraries write it: targets absolute from the package root, the 1904 date system.
    write(os.path.join(folder, "absolute-targets.xlsx"), [
        ("[Content_Types].xml", content_types(["sheet1.xml"])),
        ("_rels/.rels", relationships([("rId1", "officeDocument", "/xl/workbook.xml")])),
        ("xl/workbook.xml", workbook(["Messungen"], date1904=True)),
        ("xl/_rels/workbook.xml.rels", relationships([
            ("rId1", "worksheet", "/xl/worksheets/sheet1.xml"), ("rId2", "sharedStrings", "/xl/sharedStrings.xml"),
            ("rId3", "styles", "/xl/styles.xml")])),
        ("xl/styles.xml", STYLES),
        ("xl/sharedStrings.xml", SHARED),
        ("xl/worksheets/sheet1.xml", MEASUREMENTS),
    ])
    # Parts in folders of their own, reached through "..", and texts only inline (as streaming
    # writers do): no shared strings, no styles.
    write(os.path.join(folder, "dotdot-targets-inline.xlsx"), [
        ("[Content_Types].xml", content_types(["../sheets/s1.xml"], shared=False, styles=False, prefix="/book/")),
        ("_rels/.rels", relationships([("rId1", "officeDocument", "book/workbook.xml")])),
        ("book/workbook.xml", workbook(["Inline"])),
        ("book/_rels/workbook.xml.rels", relationships([("rId1", "worksheet", "../sheets/./s1.xml")])),
        ("sheets/s1.xml", sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>Grüße</t></is></c><c r="B1"><v>2.25</v>'
                                '</c></row><row r="4"><c r="E4" t="inlineStr"><is><t>&lt;&amp;&gt;</t></is></c>'
                                '<c t="inlineStr"><is><t>ohne Adresse</t></is></c><c><v>3</v></c></row>')),
    ])


ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
          'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
          'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
          'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
          'xmlns:dc="http://purl.org/dc/elements/1.1/"')
ODS_MIME = "application/vnd.oasis.opendocument.spreadsheet"


def ods(path, tables, styles=True):
    manifest = (XML + '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
                'manifest:version="1.2"><manifest:file-entry manifest:full-path="/" manifest:version="1.2" '
                f'manifest:media-type="{ODS_MIME}"/>'
                '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                + ('<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>'
                   if styles else "") + "</manifest:manifest>")
    # Number styles of every kind as office suites write them for formatted cells, and the styles
    # of cells, columns and rows.
    automatic = ('<office:automatic-styles>'
                 '<number:date-style style:name="N1" number:automatic-order="true"><number:day number:style="long"/>'
                 '<number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text>'
                 '<number:year/><number:text> </number:text><number:hours/><number:text>:</number:text>'
                 '<number:minutes number:style="long"/></number:date-style>'
                 '<number:time-style style:name="N2" number:truncate-on-overflow="false"><number:hours/>'
                 '<number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text>'
                 '<number:seconds number:style="long" number:decimal-places="1"/><number:am-pm/></number:time-style>'
                 '<number:number-style style:name="N3P0" style:volatile="true"><number:number number:decimal-places="2"'
                 ' number:min-integer-digits="1" number:grouping="true"/></number:number-style>'
                 '<number:number-style style:name="N3"><style:text-properties fo:color="#ff0000"/>'
                 '<number:text>-</number:text><number:scientific-number number:decimal-places="2" '
                 'number:min-integer-digits="1" number:min-exponent-digits="2"/>'
                 '<style:map style:condition="value()&gt;=0" style:apply-style-name="N3P0"/></number:number-style>'
                 '<number:number-style style:name="N4"><number:fraction number:min-integer-digits="0" '
                 'number:min-numerator-digits="1" number:min-denominator-digits="1"/></number:number-style>'
                 '<number:percentage-style style:name="N5"><number:number number:decimal-places="1" '
                 'number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>'
                 '<number:currency-style style:name="N6"><number:number number:decimal-places="2" '
                 'number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text>'
                 '<number:currency-symbol number:language="de" number:country="DE">€</number:currency-symbol>'
                 '</number:currency-style>'
                 '<number:boolean-style style:name="N7"><number:boolean/></number:boolean-style>'
                 '<number:text-style style:name="N8"><number:text>Wert: </number:text><number:text-content/>'
                 '</number:text-style>'
                 + "".join(f'<style:style style:name="ce{k}" style:family="table-cell" style:parent-style-name='
                           f'"Default" style:data-style-name="N{k}"><style:table-cell-properties '
                           'fo:background-color="#ffff00"/><style:text-properties fo:font-weight="bold"/>'
                           '</style:style>' for k in range(1, 9)) +
                 '<style:style style:name="co1" style:family="table-column">'
                 '<style:table-column-properties fo:break-before="auto" style:column-width="2.5cm"/></style:style>'
                 '<style:style style:name="ro1" style:family="table-row">'
                 '<style:table-row-properties style:row-height="0.452cm" fo:break-before="auto" '
                 'style:use-optimal-row-height="true"/></style:style>'
                 '<style:style style:name="ta1" style:family="table" style:master-page-name="Default">'
                 '<style:table-properties table:display="true" style:writing-mode="lr-tb"/></style:style>'
                 '</office:automatic-styles>')
    content = (XML + f'<office:document-content {ODS_NS} office:version="1.2">{automatic}'
               f"<office:body><office:spreadsheet>{tables}</office:spreadsheet></office:body>"
               "</office:document-content>")
    members = [("mimetype", ODS_MIME), ("content.xml", content)]
    if styles:
        members.append(("styles.xml", XML + f'<office:document-styles {ODS_NS} office:version="1.2">'
                        '<office:styles><style:default-style style:family="table-cell"/></office:styles>'
                        "</office:document-styles>"))
    members.append(("META-INF/manifest.xml", manifest))
    write(path, members)


def cell(attributes, text=None, repeat=None):
    more = f' table:number-columns-repeated="{repeat}"' if repeat else ""
    inner = f"<text:p>{text}</text:p>" if text is not None else ""
    return f"<table:table-cell {attributes}{more}>{inner}</table:table-cell>"


def row(cells, repeat=None):
    more = f' table:number-rows-repeated="{repeat}"' if repeat else ""
    return f"<table:table-row{more}>{cells}</table:table-row>"


def ods_seeds(folder):
    values = (
        '<table:table table:name="Gelände" table:style-name="ta1"><table:table-column table:style-name="co1" '
        'table:number-columns-repeated="4"/><table:table-column table:default-cell-style-name="ce3"/>'
        + '<table:table-row table:style-name="ro1">'
        + cell('office:value-type="string"', "A &amp; B") + "</table:table-row>"
        + row(cell('office:value-type="string"', "A &amp; B") + cell("", repeat=2)
              + cell('office:value-type="float" office:value="0.1"', "0,1")
              + '<table:table-cell office:value-type="string"><text:p>zwei<text:s text:c="2"/>Leer<text:tab/>'
              '<text:span>zeichen</text:span></text:p><text:p>zweiter Absatz<text:line-break/>'
              '<text:a>Link</text:a></text:p></table:table-cell>')
        + row(cell(""), repeat=3)
        + row(cell('table:style-name="ce1" office:value-type="date" office:date-value="2024-03-05"', "05.03.24")
              + cell('table:style-name="ce1" office:value-type="date" office:date-value="2024-03-05T14:30:00.5"', "x")
              + cell('table:style-name="ce2" office:value-type="time" office:time-value="PT14H30M00S"', "14:30")
              + cell('table:style-name="ce7" office:value-type="boolean" office:boolean-value="true"', "WAHR")
              + cell('table:style-name="ce5" office:value-type="percentage" office:value="0.25"', "25 %")
              + cell('table:style-name="ce6" office:value-type="currency" office:currency="EUR" office:value="-3.5"',
                     "-3,50 €")
              + cell('table:style-name="ce3" office:value-type="float" office:value="-1234.5"', "-1,23E+03")
              + cell('table:style-name="ce4" office:value-type="float" office:value="0.5"', "1/2")
              + cell('table:style-name="ce8" office:value-type="string"', "Wert: Text"))
        + "<table:table-header-rows>" + row(cell('office:value-type="string"', "Kopf", repeat=2))
        + "</table:table-header-rows><table:table-row-group>"
        + row(cell('table:formula="of:=[.B2]*2" office:value-type="float" office:value="0.2"', "0,2")
              + cell('table:formula="of:=1/0" office:value-type="string" office:string-value="#DIV/0!"', "#DIV/0!")
              + cell('table:formula="of:=SUM([.A1:.B2])"')
              + cell('table:number-columns-spanned="2" office:value-type="float" office:value="5"', "5")
              + "<table:covered-table-cell/>")
        + "</table:table-row-group>"
        + row(cell('office:value-type="float" office:value="7"', "7", repeat=3)
              + '<table:table-cell><office:annotation><dc:creator>x</dc:creator><text:p>Notiz</text:p>'
              "</office:annotation></table:table-cell>", repeat=2)
        + "</table:table>"
        '<table:table table:name="Zwei"><table:table-column/>'
        + row(cell('office:value-type="float" office:value="1.5"', "1,5")) + row(cell(""), repeat=1048574)
        + row(cell('office:value-type="string"', "unten")) + "</table:table>"
        '<table:named-expressions><table:named-range table:name="Daten" '
        'table:base-cell-address="$Gelände.$A$1" table:cell-range-address="$Gelände.$A$1:.$D$9"/>'
        "</table:named-expressions>")
    ods(os.path.join(folder, "values.ods"), values)
    # Without styles.xml, values only in the text as some writers give them, and row groups nested.
    plain = ('<table:table table:name="T"><table:table-row-group><table:table-row-group>'
             + row(cell("", "12,5") + cell('office:value-type="float"', "3") + cell("", repeat=1024)
                   + cell('office:value-type="float" office:value="1E+300"', "1E+300"), repeat=2)
             + "</table:table-row-group></table:table-row-group>"
             + row(cell('office:value-type="string" office:string-value="Wert"', "Anzeige"))
             + "</table:table>")
    ods(os.path.join(folder, "plain.ods"), plain, styles=False)


def xls_seed(folders):
    """A small .xls of every kind of cell xlwt writes."""
    import datetime

    import xlwt

    book = xlwt.Workbook(encoding="utf-8")
    first = book.add_sheet("Messungen")
    first.write(0, 0, "Azimut")
    first.write(0, 1, 45)
    first.write(1, 0, 123.5)
    first.write(1, 1, -0.001)
    first.write(2, 0, "Quarz <&> \"Ader\"")
    first.write(2, 1, True)
    first.write(3, 0, datetime.date(2024, 3, 5), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
    first.write(3, 1, datetime.datetime(2024, 3, 5, 14, 30), xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM"))
    first.write(4, 0, datetime.time(14, 30), xlwt.easyxf(num_format_str="HH:MM:SS"))
    first.write(4, 1, xlwt.Formula("A2*2"))
    second = book.add_sheet("Zweites Blatt äöü")
    second.write(0, 0, "Grüße aus Köln")
    second.write(5, 3, 0.1)
    for folder in folders:
        book.save(os.path.join(folder, "small.xls"))


def xls_office_seeds(files, folder_files, folder_streams):
    """The .xls files the office programs made for the tests, whole, and their workbook streams
    alone: fuzz_xlsread reads bytes that are no compound file as a workbook stream, so that the
    fuzzer reaches the record reading without having to keep a compound file whole."""
    import shutil

    from xlrd import compdoc

    for path in files:
        name = os.path.basename(path)
        for folder in folder_files:
            shutil.copy(path, os.path.join(folder, name))
        with open(path, "rb") as f:
            document = compdoc.CompDoc(f.read(), logfile=open(os.devnull, "w"))
        stream = document.get_named_stream("Workbook") or document.get_named_stream("Book")
        with open(os.path.join(folder_streams, name[:-len(".xls")] + ".biff"), "wb") as f:
            f.write(stream)


xlsx_seeds(os.path.join(HERE, "corpus", "fuzz_xlsx"))
ods_seeds(os.path.join(HERE, "corpus", "fuzz_ods"))
xls_seed([os.path.join(HERE, "corpus", "fuzz_xls"), os.path.join(HERE, "corpus", "fuzz_xlsread")])
xls_office_seeds([os.path.join(HERE, "..", "tests", "fixtures", "spreadsheet", name)
                  for name in ("libreoffice.xls", "gnumeric.xls", "gnumeric-biff5.xls", "xlwt.xls")],
                 [os.path.join(HERE, "corpus", "fuzz_xls"), os.path.join(HERE, "corpus", "fuzz_xlsread")],
                 os.path.join(HERE, "corpus", "fuzz_xlsread"))
