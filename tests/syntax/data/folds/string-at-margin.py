def realpath(filename, *, strict=False):
    """Return the canonical path of the specified filename, eliminating any
symbolic links encountered in the path."""
    filename = fspath(filename)
    path, ok = join(filename[:0], filename, strict, {})
    return abspath(path)


def help():
    import pydoc
    pydoc.pager(__doc__)

_usage = """\
usage: tool.py [-c command] ...

Debug the program given by pyfile.
"""


def main():
    text = '''
first
second
'''
    return text
