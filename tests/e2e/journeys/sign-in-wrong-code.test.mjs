// A wrong sign-in code keeps the focus in the code boxes, so the member corrects it from the
// keyboard and signs in.
import { journey, service } from "../harness.mjs";

journey("after a wrong code the focus stays in the code boxes", async ({ app, user }) => {
  const mobile = service.newMobile();
  await app.waitForPath("/login", 20_000);
  await user.click({ placeholder: "Phone number" });
  await user.type(mobile);
  await user.click({ button: "Send verification code" });
  await app.waitForText("Enter the 6-digit code sent to");
  const inCode = "return document.activeElement?.getAttribute('aria-label') === 'Verification code'";
  await app.waitFor(inCode, "the focus in the code boxes");
  const code = await service.code(mobile);
  const wrong = String((Number(code) + 1) % 1_000_000).padStart(6, "0");

  await user.type(wrong);
  await user.press("Return");
  await app.waitFor(`return document.querySelector('[role="alert"]') !== null`, "the error under the code");
  await app.waitFor(inCode, "the focus back in the code boxes");

  // Straight from the keyboard: the wrong digits out, the right ones in.
  await user.press(..."BackSpace ".repeat(6).trim().split(" "));
  await user.type(code);
  await user.press("Return");
  await app.waitForPath("/referral");
});
