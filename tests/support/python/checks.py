"""What the live window's tests fail by: Failure, an expectation not met,
whose message is the whole report (no traceback is printed for it), and
check(), which raises it."""


class Failure(Exception):
    pass


def check(ok, message):
    if not ok:
        raise Failure(message)
