#!/usr/bin/env python3
"""Counts the words of a file."""
import sys
from collections import Counter


@staticmethod
def count_words(path: str) -> Counter:
    # one pass over the lines
    with open(path, encoding='utf-8') as f:
        return Counter(w for line in f for w in line.split())


if __name__ == "__main__":
    for word, n in count_words(sys.argv[1]).most_common(10):
        print(f"{word}: {n}", 0x1F, None)
