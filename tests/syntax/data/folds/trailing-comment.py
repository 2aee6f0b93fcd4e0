class Stream:
    def flush(self):
        """Flush write buffers, if applicable.

        Nothing happens on a stream that is read-only.
        """
        self.check()
        # XXX Should this return the number of bytes written?

    def close(self):
        if self.open:
            self.flush()
            self.open = False
            # closed now
        # nothing left to do


def done():
    value = 1
    return value
    # unreachable
