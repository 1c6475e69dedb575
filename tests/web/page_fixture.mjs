// What each test file of the page shares: one browser and the page served
// from 127.0.0.1 for all its tests (started before the first, ended after
// the last), the screens the page is expected to show, and the start and
// end of a test.

import { after, before } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import { launchBrowser, openPage, servePage, waitForRow } from "./page_driver.mjs";

export function pageFixture() {
  const fixture = {
    pagePath: process.env.ASTAVOLTRIX_PAGE,
    expected: JSON.parse(readFileSync(process.env.ASTAVOLTRIX_EXPECTED, "utf8")),
    browser: null,
    server: null,
    // A fresh page at the first prompt.
    async start(url = fixture.server.url, viewport, options) {
      const opened = await openPage(fixture.browser, url, viewport, options);
      await waitForRow(opened.page, fixture.expected.prompt.row, fixture.expected.prompt.text);
      return opened;
    },
    // Every test ends by checking that the page fetched nothing but itself
    // and had no script error.
    async finish(opened, url = fixture.server.url) {
      assert.deepEqual(opened.requests, [url]);
      assert.deepEqual(opened.errors, []);
      await opened.close();
    },
  };
  before(async () => {
    fixture.browser = await launchBrowser();
    fixture.server = await servePage(fixture.pagePath);
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.server?.close();
  });
  return fixture;
}
