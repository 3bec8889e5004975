"""The licence files both packages carry: license.txt, the project's
LICENSE as it stands, and notices.txt, the notices of the parts of others
(docs/notices/) the package is made with, each whole, both in the readme's
form."""
import os
import zipfile

from readme_form import check_readme_form


def crlf(text):
    return text.replace(b"\n", b"\r\n")


def check_licence_files(test, repo, zip_path, parts):
    """`parts`: the files of docs/notices/ the package's notices hold, and
    texts each must name."""
    with zipfile.ZipFile(zip_path) as z:
        licence = z.read("license.txt")
        notices = z.read("notices.txt")
    check_readme_form(test, licence)
    check_readme_form(test, notices)
    with open(os.path.join(repo, "LICENSE"), "rb") as f:
        test.assertEqual(licence, crlf(f.read()))
    test.assertIn(b"MIT License", licence)
    for part, names in parts.items():
        with test.subTest(part=part):
            with open(os.path.join(repo, "docs", "notices", part), "rb") as f:
                test.assertIn(crlf(f.read()), notices)
            for name in names:
                test.assertIn(name.encode("ascii"), notices)
