// The page of route "/": sends a signed-out user to the sign-in page, waits for the member's
// workspace list, shows the load-error page when it fails, and otherwise the workspace window.
import { useEffect } from "react";
import { useNavigate } from "react-router";
import {
  OnboardingTour,
  SessionExpiredStore,
  apiErrorText,
  holdsNoWorkspace,
  isRefusedToken,
  isSessionExpiredOpen,
  isSessionStored,
  useWorkspaces,
} from "../service";
import { WorkspaceShell } from "../workspace";
import { LoadErrorPage } from "./LoadErrorPage";

/** How often the list is asked again while the member has no workspace at all. */
export const EMPTY_WORKSPACE_POLL_MS = 5000;

export function RootGate() {
  const navigate = useNavigate();
  const workspaces = useWorkspaces();
  const sessionExpiredOpen = SessionExpiredStore((s) => s.isOpen);
  const { data, error, isPending, isFetched, refetch } = workspaces;

  const signedIn = isSessionStored();
  const bootstrapping = signedIn && (!isFetched || (data === undefined && error === null));
  const loadError =
    signedIn && isFetched && !isPending && error !== null && !isRefusedToken(error) && !sessionExpiredOpen;

  // Both read afresh: a refusal landing between the render and this effect opens the dialog
  // and drops the marker at once, and must not send the member to the sign-in page.
  useEffect(() => {
    if (!isSessionStored() && !isSessionExpiredOpen()) void navigate("/login");
  }, [navigate, sessionExpiredOpen, signedIn]);

  useEffect(() => {
    if (!isSessionStored() || !isFetched || isPending || !holdsNoWorkspace(data)) return;
    const timer = setInterval(() => void refetch(), EMPTY_WORKSPACE_POLL_MS);
    return () => clearInterval(timer);
  }, [data, isPending, isFetched, refetch]);

  if (loadError) {
    return (
      <div className="pm-app fixed inset-0 flex flex-col">
        <LoadErrorPage message={apiErrorText(error)} onRetry={() => void refetch()} />
      </div>
    );
  }
  return (
    <>
      <WorkspaceShell isBootstrapping={bootstrapping} />
      {!bootstrapping && <OnboardingTour />}
    </>
  );
}
