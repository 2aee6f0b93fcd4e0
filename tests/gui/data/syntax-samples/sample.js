// Fetches the list and renders it.
import { render } from './view.js';

/* Retries a request up to three times. */
async function load(url, tries = 3) {
    for (let i = 0; i < tries; i++) {
        const res = await fetch(url);
        if (res.ok) return res.json();
    }
    throw new Error(`failed: ${url}`);
}

const items = await load("/api/items?limit=20");
console.log(items.length, 0xff, null, undefined);
export default render(items);
