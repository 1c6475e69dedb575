// The pictures of the page (make pictures), in headless Chromium: after a
// calculation at 100 % (OUT), the same zoomed to 200 % (OUT with -200), and
// on a phone, 375 x 667, with a value typed at the first prompt (-phone).
//   node web_picture.mjs build-web/astavoltrix.html doc/web-page.png

import { writeFileSync } from "node:fs";

import { calculate, fileUrl, launchBrowser, openPage, waitForRow } from "./page_driver.mjs";

const [pagePath, out] = process.argv.slice(2);
const named = (suffix) => out.replace(/\.png$/, `${suffix}.png`);
const browser = await launchBrowser();

const opened = await openPage(browser, fileUrl(pagePath), { width: 1280, height: 800 });
const { page } = opened;
await waitForRow(page, 22, "R1 = ");
await calculate(page, "1", "1", "1");
// The cursor is hidden at this prompt; nothing blinks.
await page.screenshot({ path: out });
// The browser's zoom as the page sees it: half the CSS pixels across, each
// twice as many device pixels; the page scrolled to the prompt. Taken as the
// browser shows it (Playwright's own screenshot would undo the zoom first).
const cdp = await page.context().newCDPSession(page);
await cdp.send("Emulation.setDeviceMetricsOverride",
               { width: 640, height: 400, deviceScaleFactor: 2, mobile: false });
await page.waitForFunction(() => devicePixelRatio === 2);
await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
await page.evaluate(() => window.scrollTo(0, document.scrollingElement.scrollHeight));
const { data } = await cdp.send("Page.captureScreenshot", { format: "png" });
writeFileSync(named("-200"), Buffer.from(data, "base64"));
await opened.close();

const phone = await openPage(browser, fileUrl(pagePath), { width: 375, height: 667 },
                             { isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
await waitForRow(phone.page, 22, "R1 = ");
await phone.page.keyboard.insertText("4.7");
await waitForRow(phone.page, 22, "R1 = 4.7");
await phone.page.screenshot({ path: named("-phone") });
await phone.close();
await browser.close();
