"""The form every readme we ship keeps, for Windows' Notepad and any editor:
plain printable ASCII, CR LF line ends (the last line ended too), at most
78 columns, no trailing spaces."""


def check_readme_form(test, raw):
    test.assertTrue(raw.endswith(b"\r\n"))
    lines = raw.decode("ascii").split("\r\n")
    test.assertEqual(lines[-1], "")
    for number, line in enumerate(lines[:-1], start=1):
        with test.subTest(line=number):
            test.assertNotIn("\r", line)
            test.assertNotIn("\n", line)
            test.assertLessEqual(len(line), 78)
            test.assertRegex(line, r"^[ -~]*$")
            test.assertFalse(line.endswith(" "), "trailing space")
