// Test data: JSON texts holding the tokens that a round through JavaScript values would lose
// (number texts such as 1.0 and big integers, keys that look like numbers, repeated keys).
import fc from "fast-check";

export const jsonText = fc.letrec<{ value: string; array: string; object: string }>((tie) => ({
  value: fc.oneof(
    { depthSize: "small" },
    fc.constantFrom("1.0", "12345678901234567890", "-0.50", "1e400", "2E-3", "true", "null"),
    fc.string({ maxLength: 5 }).map((s) => JSON.stringify(s)),
    tie("array"),
    tie("object"),
  ),
  array: fc.array(tie("value"), { maxLength: 3 }).map((items) => "[" + items.join(", ") + "]"),
  object: fc
    .array(fc.tuple(fc.constantFrom("a", "b", "10", "a", "é"), tie("value")), { maxLength: 4 })
    .map((members) => "{" + members.map(([k, v]) => JSON.stringify(k) + ": " + v).join(", ") + "}"),
}));
