"""The files the comparison scripts read: files named as they are, folders walked for the
files a filter takes."""
import os


def files_under(roots, wanted):
    """Sorted paths: each root that is a file, and the files below each folder wanted(path)
    takes."""
    out = []
    for root in roots:
        if os.path.isfile(root):
            out.append(root)
            continue
        for folder, _, names in os.walk(root):
            out.extend(p for p in (os.path.join(folder, n) for n in names) if wanted(p))
    return sorted(out)
