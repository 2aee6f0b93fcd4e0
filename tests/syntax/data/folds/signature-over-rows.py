class Transport:
    def connect(
        self, host, port, *, timeout=None,
        retries=3,
    ):
        self.host = host
        self.port = port
        return self

    def close(self,
              force=False):
        self.host = None
        return force


def helper(values=[
    1, 2, 3,
]):
    total = sum(values)
    return total
