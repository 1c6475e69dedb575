// The README's picture of the page: the page in headless Chromium after a
// calculation, as a PNG (make pictures).
//   node web_picture.mjs build-web/astavoltrix.html doc/web-page.png

import { calculate, fileUrl, launchBrowser, openPage } from "./page_driver.mjs";

const [pagePath, out] = process.argv.slice(2);
const browser = await launchBrowser();
const opened = await openPage(browser, fileUrl(pagePath), { width: 960, height: 600 });
await opened.page.waitForFunction(() => document.body.dataset.program === "waiting");
await calculate(opened.page, "1", "1", "1");
// The cursor is hidden at this prompt; nothing blinks.
await opened.page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));
await opened.page.screenshot({ path: out });
await browser.close();
