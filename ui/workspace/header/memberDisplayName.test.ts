import { memberDisplayName } from "./AccountMenu";

test.each([
  [{ name: "Sara", mobile: "0912" }, "Sara"],
  [{ mobile: "0912" }, "0912"],
  [{}, "Account"],
  // Only an absent value falls through: an empty name is still the member's name.
  [{ name: "", mobile: "0912" }, ""],
])("%o is shown as %j", (member, shown) => {
  expect(memberDisplayName(member)).toBe(shown);
});
