// Shapes, the loop that draws them, and the tests that check them.
import { canvas } from "./canvas.js";

const LIMIT = 10;

function area(w, h) {
  if (w < 0 || h < 0) {
    return 0;
  }
  return w * h;
}

export async function load(url) {
  for (let i = 0; i < 3; i++) {
    try {
      return await fetch(url);
    } catch (e) {
      console.log(e);
    }
  }
  function retry() {
    return load(url);
  }
  return retry();
}

var onClick = function (event) {
  while (event.target) {
    event = event.parent;
  }
};

const twice = (x) => {
  return 2 * x;
};

class Shape extends Base {
  static count = 0;
  #name;

  constructor(name) {
    super(name);
    this.#name = name;
  }

  get label() {
    return this.#name;
  }

  describe(prefix = {}) {
    if (prefix) {
      return prefix + this.#name;
    }
    return this.#name;
  }

  #check(x) {
    return x;
  }

  onResize = (event) => {
    this.draw();
  };
}

class Circle
{
  radius(r) {
    return r;
  }
}

if (LIMIT > 5) {
  console.log("big");
}

for (let i = 0; i < LIMIT; i++) {
  area(i, i);
}

while (false) {
  load("x");
}

switch (LIMIT) {
  case 1: {
    break;
  }
}

describe('shapes', function () {
  it('has an area', () => {
    expect(area(1, 2)).toBe(2);
  });
});

[1, 2].forEach((x) => {
  area(x, x);
});

Object.assign(canvas, {
  width: 10,
});

const doubled = [1, 2].map((x) => {
  return x * 2;
});
