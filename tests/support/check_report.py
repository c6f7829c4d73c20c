#!/usr/bin/python3
"""Checks a written service report with Python's own HTML parser and zipfile module.

  check_report.py --html PAGE [--section ID]... [--absent ID]... [--text TEXT]... [--no-text TEXT]...
                  [--zip ZIP [--entry NAME]...] [--secret TEXT]...

The page must parse, hold a <section id=ID> for every --section and none for every --absent, show every --text and no --no-text in
its text, and load nothing: no element that fetches (script, img, link, iframe, object, embed, style sheet) and no
src/href attribute other than a page anchor. The zip must list every --entry and read back, each entry whole, one
of them the page itself. No --secret may appear in the page, in the zip's bytes or in any entry read back.
Prints what is wrong, one line each, and exits 1 then; the section ids found go to stdout.
"""
import argparse
import html.parser
import sys
import zipfile


class Page(html.parser.HTMLParser):
    FETCHING = {"script", "img", "link", "iframe", "object", "embed", "video", "audio", "source", "base"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.sections = []
        self.problems = []
        self.text = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "section" and "id" in a:
            self.sections.append(a["id"])
        if tag in self.FETCHING:
            self.problems.append(f"element <{tag}> in the page")
        for k in ("src", "href", "srcset", "action", "data"):
            if k in a and not (k == "href" and (a[k] or "").startswith("#")):
                self.problems.append(f"<{tag} {k}={a[k]!r}> loads from outside")
        if "style" in a and "url(" in (a["style"] or ""):
            self.problems.append(f"<{tag}> style loads from outside")

    def handle_data(self, data):
        self.text.append(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--html", required=True)
    ap.add_argument("--section", action="append", default=[])
    ap.add_argument("--absent", action="append", default=[])
    ap.add_argument("--text", action="append", default=[])
    ap.add_argument("--no-text", action="append", default=[])
    ap.add_argument("--zip")
    ap.add_argument("--entry", action="append", default=[])
    ap.add_argument("--secret", action="append", default=[])
    o = ap.parse_args()
    problems = []

    raw = open(o.html, "rb").read()
    p = Page()
    p.feed(raw.decode("utf-8"))
    p.close()
    problems += p.problems
    text = "".join(p.text)
    if "url(" in raw.decode("utf-8"):
        problems.append("the page's style loads from outside")
    for s in o.section:
        if s not in p.sections:
            problems.append(f"section {s} missing")
    for s in o.absent:
        if s in p.sections:
            problems.append(f"section {s} present")
    for t in o.text:
        if t not in text:
            problems.append(f"text {t!r} not shown")
    for t in o.no_text:
        if t in text:
            problems.append(f"text {t!r} shown")
    blobs = {o.html: raw}

    if o.zip:
        zraw = open(o.zip, "rb").read()
        blobs[o.zip] = zraw
        with zipfile.ZipFile(o.zip) as z:
            bad = z.testzip()
            if bad:
                problems.append(f"zip entry {bad} does not read back")
            names = z.namelist()
            for e in o.entry:
                if e not in names:
                    problems.append(f"zip entry {e} missing (has {names})")
            page_name = o.html.rsplit("/", 1)[-1]
            for n in names:
                data = z.read(n)
                blobs[o.zip + ":" + n] = data
                if n == page_name and data != raw:
                    problems.append(f"zip entry {n} differs from the page")
            if page_name not in names:
                problems.append(f"the page {page_name} is not in the zip")

    for s in o.secret:
        for where, data in blobs.items():
            if s.encode("utf-8") in data:
                problems.append(f"secret {s!r} in {where}")

    print(" ".join(p.sections))
    for x in problems:
        print("PROBLEM: " + x)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
