// The referral-code page that follows a new account's first sign-in (route "/referral").
import { Gift, SkipForward } from "lucide-react";
import { useState } from "react";
import { useNavigate } from "react-router";
import { Button, LogoImage, TextField, toast } from "../foundation";
import { useApplyReferral } from "./accountHooks";
import { ApiError } from "./envelope";
import { markReferralApplied, markReferralSkipped, markTourPending } from "./onboardingFlags";
import { useMemberInfo } from "./queries";

/** The text of a failed referral call. */
export function referralFailureText(failure: unknown): string {
  if (failure instanceof ApiError) return failure.envelope.message ?? "Request failed";
  if (failure instanceof Error) return failure.message;
  return "Could not apply referral code.";
}

export function ReferralPage() {
  const navigate = useNavigate();
  const profile = useMemberInfo();
  const applyReferral = useApplyReferral();
  const [code, setCode] = useState("");
  const mobile = profile.data?.mobile ?? "";

  const leave = () => {
    markTourPending();
    void navigate("/", { replace: true });
  };

  const apply = async () => {
    const referralCode = code.trim();
    if (!referralCode) {
      toast.error("Enter a referral code.");
      return;
    }
    if (!mobile) {
      toast.error("Could not read your mobile number. Try again from login.");
      return;
    }
    try {
      await applyReferral.mutateAsync({ mobile, referral_code: referralCode });
    } catch (failure) {
      toast.error(referralFailureText(failure));
      return;
    }
    toast.success("Referral code applied.");
    markReferralApplied();
    leave();
  };

  return (
    <main className="fixed inset-0 flex items-center justify-center bg-pm-bg" data-page="referral">
      <section className="flex w-full max-w-[28rem] flex-col items-center gap-4 rounded-2xl border border-pm-border bg-pm-bg-2 p-8 text-center shadow-2xl">
        <LogoImage size={48} />
        <h1 className="text-xl font-bold text-pm-text">Have a referral code?</h1>
        <p className="text-sm text-pm-muted">
          Enter a friend&apos;s code to link your account. You can skip this step anytime.
        </p>
        {mobile && (
          <p className="text-xs text-pm-dim">
            Account: <span className="font-mono">{mobile}</span>
          </p>
        )}
        <form
          className="flex w-full flex-col gap-3 text-left"
          onSubmit={(event) => {
            event.preventDefault();
            void apply();
          }}
        >
          <TextField
            label="Referral code"
            placeholder="e.g. QX7K2M9P"
            value={code}
            onChange={setCode}
            startContent={<Gift size={16} className="text-pm-orange" aria-hidden="true" />}
          />
          <Button
            type="submit"
            fullWidth
            className="bg-pm-orange font-semibold text-white"
            isLoading={applyReferral.isPending}
          >
            Apply code
          </Button>
        </form>
        <Button
          variant="light"
          fullWidth
          startContent={<SkipForward size={16} aria-hidden="true" />}
          onPress={() => {
            markReferralSkipped();
            leave();
          }}
        >
          Skip for now
        </Button>
      </section>
    </main>
  );
}
