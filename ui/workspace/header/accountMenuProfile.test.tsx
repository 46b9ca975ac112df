import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { AxiosError, AxiosHeaders, type AxiosResponse } from "axios";
import { MemoryRouter } from "react-router";
import { ThemeProvider } from "../../foundation";
import { MemberSession, ServiceApiClient } from "../../service";
import { AppUpdaterProvider } from "../../updates";
import { AccountMenu } from "./AccountMenu";

const failedWith = (data: unknown) =>
  new AxiosError("Request failed with status code 500", "ERR_BAD_RESPONSE", undefined, undefined, {
    status: 500,
    statusText: "Internal Server Error",
    headers: {},
    config: { headers: new AxiosHeaders() },
    data,
  } as AxiosResponse);

beforeEach(() => localStorage.setItem(MemberSession.key, "{}"));
afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

test.each([
  ["a JSON answer without a message", {}, "Failed to load profile"],
  ["an HTML error page", "<!doctype html><html><body>Bad Gateway</body></html>", "Unexpected response"],
  ["the service's own message", { status: false, message: "Profile service is down" }, "Profile service is down"],
  ["an answer with no body", "", "Request failed with status code 500"],
])("a profile load that fails with %s shows its reading in the account menu", async (_case, data, text) => {
  vi.spyOn(ServiceApiClient, "get").mockRejectedValue(failedWith(data));
  const client = new QueryClient({ defaultOptions: { queries: { retryDelay: 0 } } });
  render(
    <MemoryRouter>
      <QueryClientProvider client={client}>
        <ThemeProvider>
          <AppUpdaterProvider>
            <AccountMenu saveUnsavedWork={async () => true} />
          </AppUpdaterProvider>
        </ThemeProvider>
      </QueryClientProvider>
    </MemoryRouter>,
  );
  await userEvent.click(screen.getByRole("button", { name: "Account" }));
  expect(await screen.findByText(text)).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Retry" })).toBeInTheDocument();
});
