// Placeholder for the referral-code page that follows a new account's first sign-in; the
// service subsystem's onboarding replaces it.
import { BrandLogo } from "../foundation";

export function ReferralPage() {
  return (
    <main className="pm-app fixed inset-0 flex items-center justify-center" data-placeholder="referral">
      <BrandLogo size={44} />
    </main>
  );
}
