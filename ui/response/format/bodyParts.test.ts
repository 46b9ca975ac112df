import { PartCollector, partEnds } from "./bodyParts";

test.each([
  ["shorter than a part", "abc", 8],
  ["exactly parts long", "abcdefgh", 4],
  ["a surrogate pair at a cut", "abc😀def😀", 4],
  ["pairs only", "😀😀😀😀", 3],
])("a text %s is sent in parts that join to it whole, no pair split", (_, text, size) => {
  const ends = partEnds(text.length, (i) => text.charCodeAt(i), size);
  const parts = ends.map((end, i) => text.slice(i === 0 ? 0 : ends[i - 1], end));
  expect(parts.every((part) => !/[\ud800-\udbff]$/.test(part) || part === parts.at(-1))).toBe(true);
  const collector = new PartCollector();
  const joined = parts.map((part, i) => collector.add(7, part, i === parts.length - 1));
  expect(joined.at(-1)).toBe(text);
  expect(joined.slice(0, -1).every((j) => j === null)).toBe(true);
});

test("parts of texts in flight stay apart, and a dropped text is forgotten", () => {
  const collector = new PartCollector();
  collector.add(1, "a", false);
  collector.add(2, "x", false);
  collector.drop(1);
  expect(collector.add(2, "y", true)).toBe("xy");
  expect(collector.add(1, "b", true)).toBe("b");
});
