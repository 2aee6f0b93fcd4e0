class _LoadSourceCompatibility(Base, Loader):

    """Compatibility support for implementing load_source()."""


class LexicalHandler:
    def startCDATA(self):
        """Reports the beginning of a CDATA marked section."""

    def endCDATA(self):
        """Reports the end of a CDATA marked section."""


def last():
    pass
