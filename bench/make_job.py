#!/usr/bin/env python3
"""Writes an XPS job of N pages made from the pages of a source document.

usage: make_job.py <source.xps> <pages> <output.xps>

Page i of the job is a copy of source page (i mod source pages) + 1, with its
relationships, so every page is a part of its own and shares the source's
resources. Only the first fixed document of the source is used.
"""
import posixpath
import re
import sys
import zipfile


def text_of(data):
    if data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        return data.decode("utf-16")
    return data.decode("utf-8-sig")


def main():
    source_path, count, output_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    source = zipfile.ZipFile(source_path)
    names = source.namelist()
    sequence = next(n for n in names if n.lower().endswith(".fdseq"))
    document_ref = re.search(r'Source="([^"]+)"', text_of(source.read(sequence))).group(1)
    document = posixpath.normpath(posixpath.join(posixpath.dirname("/" + sequence), document_ref)).lstrip("/")
    folder = posixpath.dirname(document)
    pages = [posixpath.normpath(posixpath.join("/" + folder, ref)).lstrip("/")
             for ref in re.findall(r'<PageContent[^>]*Source="([^"]+)"', text_of(source.read(document)))]

    def rels_of(part):
        return posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")

    with zipfile.ZipFile(output_path, "w", zipfile.ZIP_DEFLATED) as out:
        for name in names:
            if name == document or name in pages or name in map(rels_of, pages):
                continue
            out.writestr(name, source.read(name))
        entries = []
        for i in range(count):
            page = pages[i % len(pages)]
            copy = posixpath.join(posixpath.dirname(page), "job%d.fpage" % (i + 1))
            out.writestr(copy, source.read(page))
            if rels_of(page) in names:
                out.writestr(rels_of(copy), source.read(rels_of(page)))
            entries.append('<PageContent Source="/%s"/>' % copy)
        out.writestr(document, '<?xml version="1.0" encoding="UTF-8"?>\n'
                     '<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">%s</FixedDocument>\n'
                     % "".join(entries))


if __name__ == "__main__":
    main()
