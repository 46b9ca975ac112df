import {
  CHECK_FAILED_MESSAGE,
  NETWORK_MESSAGE,
  NO_RELEASE_MESSAGE,
  SIGNATURE_MESSAGE,
  updateErrorText,
} from "./updateErrorText";

test.each([
  [new Error("Could not fetch the release manifest: https://h/latest.json answered 404 Not Found"), NO_RELEASE_MESSAGE],
  ["release Not Found, and the signature is bad", NO_RELEASE_MESSAGE],
  [new Error("the update's signature was made with another key"), SIGNATURE_MESSAGE],
  ["minisign global signature check failed", SIGNATURE_MESSAGE],
  ["Could not fetch the release manifest: network error: Connection refused", NETWORK_MESSAGE],
  [new Error("Failed to fetch"), NETWORK_MESSAGE],
  [
    "The update could not be installed: Permission denied (os error 13)",
    "The update could not be installed: Permission denied (os error 13)",
  ],
  ["", CHECK_FAILED_MESSAGE],
  [new Error(""), CHECK_FAILED_MESSAGE],
])("updateErrorText(%j)", (failure, text) => {
  expect(updateErrorText(failure)).toBe(text);
});
