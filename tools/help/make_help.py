#!/usr/bin/env python3
"""Builds LUMBRA.CHM from the help topics in data/help with chmcmd.

Every dialog and page of the language data names its help topic (the "Topic" key of its
section); the module opens "<help file>::<topic>", so each topic is a page whose name is
the topic itself. A topic without a page fails the build rather than shipping a help file
that opens blank.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys


def topics_of(language_file):
    topics = []
    with open(language_file, encoding="cp1252", errors="replace") as f:
        for line in f:
            match = re.match(r"\s*Topic\s*=\s*(.*?)\s*$", line)
            if match and match.group(1) and match.group(1) not in topics:
                topics.append(match.group(1))
    return topics


def title_of(page):
    with open(page, encoding="cp1252", errors="replace") as f:
        match = re.search(r"<title>(.*?)</title>", f.read(), re.S | re.I)
    return match.group(1).strip() if match else os.path.basename(page)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sources", required=True, help="folder of the help pages")
    parser.add_argument("--language", required=True, help="LUMBRA.DAT whose topics must all have a page")
    parser.add_argument("--stage", required=True, help="scratch folder for the project")
    parser.add_argument("--output", required=True, help="the compiled help file")
    parser.add_argument("--chmcmd", default="chmcmd")
    args = parser.parse_args()

    topics = topics_of(args.language)
    missing = [t for t in topics if not os.path.isfile(os.path.join(args.sources, t))]
    if missing:
        sys.exit("make_help: no help page for the topics: " + ", ".join(missing))

    shutil.rmtree(args.stage, ignore_errors=True)
    os.makedirs(args.stage)
    pages = sorted(n for n in os.listdir(args.sources) if os.path.isfile(os.path.join(args.sources, n)))
    for name in pages:
        shutil.copyfile(os.path.join(args.sources, name), os.path.join(args.stage, name))

    first = topics[0] if topics else pages[0]
    with open(os.path.join(args.stage, "LUMBRA.hhc"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write("<html><body>\n<ul>\n")
        for topic in topics:
            f.write('<li><object type="text/sitemap"><param name="Name" value="%s">'
                    '<param name="Local" value="%s"></object>\n' % (title_of(os.path.join(args.stage, topic)), topic))
        f.write("</ul>\n</body></html>\n")
    with open(os.path.join(args.stage, "LUMBRA.hhp"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write("[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=LUMBRA.CHM\nContents file=LUMBRA.hhc\n"
                "Default topic=%s\nDisplay compile progress=No\nLanguage=0x409 English (United States)\n"
                "Title=Scan dialog help\n\n[FILES]\n" % first)
        for name in pages:
            f.write(name + "\n")

    result = subprocess.run([args.chmcmd, "--no-html-scan", "LUMBRA.hhp"], cwd=args.stage,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    built = os.path.join(args.stage, "LUMBRA.CHM")
    if result.returncode != 0 or not os.path.isfile(built):
        sys.exit("make_help: chmcmd failed:\n" + result.stdout)
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    shutil.copyfile(built, args.output)


if __name__ == "__main__":
    main()
