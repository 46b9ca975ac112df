import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type ServiceProcess, postFrom, startServiceProcess } from "./service-process.ts";

// The codes' own limits as they ship (a minute between codes, five an hour, five wrong tries a
// code); wrong codes per peer address made small so that a stranger runs into them at once.
let service: ServiceProcess;
beforeAll(async () => {
  service = await startServiceProcess({ QUVO_SERVICE_LIMIT_GUESSES_PER_ADDRESS: "8" });
}, 30_000);
afterAll(() => service?.stop());

const MEMBER = "127.0.0.1";
let nextMobile = 9361000000;
const freshMobile = () => `0${nextMobile++}`;

const ask = (mobile: string, from: string) => postFrom(service.port, from, "/login", { mobile, step: 1 });
const guess = (mobile: string, code: string, from: string) =>
  postFrom(service.port, from, "/login", { mobile, step: 2, code });
const codeOf = async (mobile: string): Promise<string> =>
  (await (await fetch(`${service.controlUrl}/codes/${mobile}`)).json()).code;
const wrongFor = (code: string) => (code === "000000" ? "111111" : "000000");

// A stranger asks for the number's code and spends it with wrong tries.
async function spendCode(mobile: string, from: string): Promise<void> {
  expect((await ask(mobile, from)).status).toBe(200);
  const wrong = wrongFor(await codeOf(mobile));
  for (let i = 0; i < 5; i++) expect((await guess(mobile, wrong, from)).status).toBe(422);
}

async function memberSignsIn(mobile: string): Promise<void> {
  expect((await ask(mobile, MEMBER)).status).toBe(200);
  const answer = await guess(mobile, await codeOf(mobile), MEMBER);
  expect(answer.status).toBe(200);
  expect(answer.body.data.token).toEqual(expect.any(String));
}

describe("a stranger against a member's sign-in", () => {
  it.each<[string, (mobile: string) => Promise<void>]>([
    ["one code spent by a stranger's wrong tries", (mobile) => spendCode(mobile, "127.0.0.2")],
    [
      "a code spent that way for every code the hour allows, from five addresses",
      async (mobile) => {
        for (let i = 0; i < 5; i++) await spendCode(mobile, `127.0.1.${i + 1}`);
      },
    ],
  ])("leaves the member a fresh code after %s", async (_name, stranger) => {
    const mobile = freshMobile();
    await stranger(mobile);
    await memberSignsIn(mobile);
  });

  it("stops one address's wrong codes across numbers, before they reach a member's code", async () => {
    const stranger = "127.0.0.9";
    const numbers = [freshMobile(), freshMobile(), freshMobile(), freshMobile()];
    for (const mobile of numbers) expect((await ask(mobile, MEMBER)).status).toBe(200);
    // Two wrong tries on each number: eight in all, the address's allowance.
    for (const mobile of numbers) {
      const wrong = wrongFor(await codeOf(mobile));
      for (let i = 0; i < 2; i++) expect((await guess(mobile, wrong, stranger)).status).toBe(422);
    }
    const target = numbers[0];
    const code = await codeOf(target);
    for (const tried of [wrongFor(code), code]) {
      const refused = await guess(target, tried, stranger);
      expect(refused.status).toBe(429);
      expect(refused.body.message).toMatch(/^Too many wrong codes from this address\. Try again in \d+ minutes?\.$/);
    }
    // The refused tries never counted against the code: the member still signs in with it.
    const answer = await guess(target, code, MEMBER);
    expect(answer.status).toBe(200);
  });

  it("still holds a second code back while the first can be used", async () => {
    const mobile = freshMobile();
    expect((await ask(mobile, "127.0.0.3")).status).toBe(200);
    const again = await ask(mobile, MEMBER);
    expect(again.status).toBe(429);
    expect(again.body.message).toMatch(/^Wait \d+ seconds before asking for a new code\.$/);
  });
});
