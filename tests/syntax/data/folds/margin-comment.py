class Reader:
    def __init__(self, name):
        self.name = name
        self.version = 1

    def compname(self):
        return self.name

##  def getversion(self):
##      return self.version

    def params(self):
        return self.name, self.version


def parse(source):
    items = []
#   items.append(source.peek())
    while source:
        items.append(source.pop())
    return items
