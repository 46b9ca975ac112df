import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter } from "react-router";
import { ThemeProvider } from "../../foundation";
import { signOut } from "../../service";
import { TabStore } from "../../tabs";
import { AppUpdaterProvider } from "../../updates";
import { AccountMenu } from "./AccountMenu";

// Logging out ends the session with a reload: what would be lost is asked about first.
vi.mock("../../service", async (actual) => ({ ...(await actual<object>()), signOut: vi.fn() }));
const variables = vi.hoisted(() => ({ unsaved: false }));
vi.mock("../../environments", async (actual) => ({
  ...(await actual<object>()),
  hasUnsavedVariables: () => variables.unsaved,
}));

const QUESTION = "You have unsaved changes in one or more tabs. Save them before logging out?";

beforeEach(() => {
  vi.mocked(signOut).mockClear();
  variables.unsaved = false;
  TabStore.setState({ tabs: [{ id: "a", title: "A", isDirty: true }] });
});

function mount(saveUnsavedWork: () => Promise<boolean> = async () => true) {
  render(
    <MemoryRouter>
      <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
        <ThemeProvider>
          <AppUpdaterProvider>
            <AccountMenu saveUnsavedWork={saveUnsavedWork} />
          </AppUpdaterProvider>
        </ThemeProvider>
      </QueryClientProvider>
    </MemoryRouter>,
  );
}

async function pressLogOut() {
  await userEvent.click(screen.getByRole("button", { name: "Account" }));
  await userEvent.click(await screen.findByRole("button", { name: "Log out" }));
  return within(await screen.findByRole("dialog", { name: "Unsaved changes" }));
}

test("with nothing unsaved Log out signs out at once", async () => {
  TabStore.setState({ tabs: [{ id: "a", title: "A", isDirty: true, isHidden: true }] });
  mount();
  await userEvent.click(screen.getByRole("button", { name: "Account" }));
  await userEvent.click(await screen.findByRole("button", { name: "Log out" }));
  expect(signOut).toHaveBeenCalledTimes(1);
  expect(screen.queryByText(QUESTION)).toBeNull();
});

test("an unsaved tab: asked; Cancel changes nothing; Discard signs out without saving", async () => {
  const save = vi.fn(async () => true);
  mount(save);
  let dialog = await pressLogOut();
  expect(dialog.getByText(QUESTION)).toBeInTheDocument();
  await userEvent.click(dialog.getByRole("button", { name: "Cancel" }));
  await waitFor(() => expect(screen.queryByText(QUESTION)).toBeNull());
  expect(signOut).not.toHaveBeenCalled();
  expect(TabStore.getState().tabs[0]?.isDirty).toBe(true);

  dialog = await pressLogOut();
  await userEvent.click(dialog.getByRole("button", { name: "Discard" }));
  await waitFor(() => expect(signOut).toHaveBeenCalledTimes(1));
  expect(save).not.toHaveBeenCalled();
});

test("Save & Log out saves first; a save that leaves work unsaved keeps the session and the question", async () => {
  let answer = false;
  const save = vi.fn(async () => answer);
  mount(save);
  const dialog = await pressLogOut();
  await userEvent.click(dialog.getByRole("button", { name: "Save & Log out" }));
  await waitFor(() => expect(save).toHaveBeenCalledTimes(1));
  expect(signOut).not.toHaveBeenCalled();
  expect(screen.getByText(QUESTION)).toBeInTheDocument();

  answer = true;
  await userEvent.click(dialog.getByRole("button", { name: "Save & Log out" }));
  await waitFor(() => expect(signOut).toHaveBeenCalledTimes(1));
  expect(save).toHaveBeenCalledTimes(2);
});

test.each([
  ["only the environment variables", [], "in the environment variables"],
  [
    "tabs and the environment variables",
    [{ id: "a", title: "A", isDirty: true }],
    "in one or more tabs and in the environment variables",
  ],
])("the question names what is unsaved: %s", async (_case, tabs, place) => {
  TabStore.setState({ tabs });
  variables.unsaved = true;
  mount();
  const dialog = await pressLogOut();
  expect(dialog.getByText(`You have unsaved changes ${place}. Save them before logging out?`)).toBeInTheDocument();
  expect(signOut).not.toHaveBeenCalled();
});
