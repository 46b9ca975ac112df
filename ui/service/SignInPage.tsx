// Placeholder for the sign-in page, which the service subsystem's sign-in replaces. It keeps
// the page's entry rules (re-arm the session end, leave for "/" when signed in) so the routes
// behave as they will.
import { useEffect } from "react";
import { useNavigate } from "react-router";
import { BrandLogo } from "../foundation";
import { isSessionStored, resetSessionGuard } from "./session";

export function SignInPage() {
  const navigate = useNavigate();
  useEffect(() => {
    resetSessionGuard();
    if (isSessionStored()) void navigate("/");
  }, [navigate]);
  return (
    <main className="pm-app fixed inset-0 flex items-center justify-center" data-placeholder="sign-in">
      <BrandLogo size={44} />
    </main>
  );
}
