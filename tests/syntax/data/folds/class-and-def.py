"""Classes, methods, nested functions and coroutines."""
import functools


class Account:
    rate = 0.01

    def __init__(self, owner):
        self.owner = owner
        self.total = 0

    @functools.cache
    def interest(self, years):
        def grow(value):
            return value * (1 + self.rate)

        value = self.total
        for _ in range(years):
            value = grow(value)
        return value

    class Ledger:
        def __init__(self):
            self.rows = []
            self.closed = False


async def fetch(session, url):
    async with session.get(url) as answer:
        return await answer.text()


def undefined_name_is_no_definition():
    default = 1
    return default
