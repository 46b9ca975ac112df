// The sign-in page (route "/login"): the number, then the one-time code the service sent to it.
import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { useNavigate } from "react-router";
import { Button, LogoImage, OtpInput, ThemeMenu, Spinner, cx, toast } from "../foundation";
import { useSendLoginCode, useVerifyLoginCode } from "./accountHooks";
import { isNewAccount, joinAllErrors, loginFailureText } from "./loginAnswers";
import { markReferralPending } from "./onboardingFlags";
import { myInvitationsKey } from "./queryKeys";
import { isSessionStored, resetSessionGuard } from "./session";

/** Seconds before a new code may be asked for. */
export const RESEND_AFTER_SECONDS = 120;
const MIN_PHONE_LENGTH = 10;
const CODE_LENGTH = 6;

export const SEND_CODE_FAILED = "We couldn\u2019t send the verification code.";
export const VERIFY_FAILED = "Invalid or expired code.";

const accentButton =
  "h-14 w-full rounded-xl bg-pm-orange text-[15px] font-semibold text-white hover:bg-[#e05520] data-hovered:bg-[#e05520] disabled:opacity-60";

function PhoneStep({
  phone,
  onPhoneChange,
  onSent,
}: {
  phone: string;
  onPhoneChange: (phone: string) => void;
  onSent: () => void;
}) {
  const sendCode = useSendLoginCode();
  const [fieldError, setFieldError] = useState<string | null>(null);
  const pending = sendCode.isPending;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setFieldError(null);
    if (pending || phone.trim().length < MIN_PHONE_LENGTH) return;
    const result = await sendCode.mutateAsync(phone);
    if (result.status !== true) {
      setFieldError(result.fieldErrors?.mobile ?? joinAllErrors(result.errors) ?? null);
      toast.error(loginFailureText(result, SEND_CODE_FAILED));
      return;
    }
    toast.success(result.message ?? "Check your phone for the verification code.");
    onSent();
  };

  return (
    <form className="flex flex-col gap-3" onSubmit={(event) => void submit(event)} noValidate>
      <input
        type="tel"
        name="phone"
        placeholder="Phone number"
        aria-label="Phone number"
        autoComplete="tel"
        value={phone}
        disabled={pending}
        aria-invalid={fieldError ? true : undefined}
        aria-describedby={fieldError ? "phone-error" : undefined}
        onChange={(event) => {
          onPhoneChange(event.target.value);
          setFieldError(null);
        }}
        className={cx(
          "h-14 w-full rounded-xl border bg-pm-input px-4 text-base text-pm-text outline-none placeholder:text-pm-dim focus:border-pm-orange disabled:opacity-60",
          fieldError ? "border-danger" : "border-pm-border",
        )}
      />
      {fieldError && (
        <p id="phone-error" className="whitespace-pre-line text-xs text-danger">
          {fieldError}
        </p>
      )}
      <button
        type="submit"
        className={cx(accentButton, "flex items-center justify-center gap-2")}
        disabled={pending || phone.length < MIN_PHONE_LENGTH}
      >
        {pending && <Spinner size="sm" color="current" />}
        Send verification code
      </button>
    </form>
  );
}

const countdownText = (seconds: number) => `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;

function CodeStep({ phone, onBack, onDone }: { phone: string; onBack: () => void; onDone: () => void }) {
  const verify = useVerifyLoginCode();
  const client = useQueryClient();
  const navigate = useNavigate();
  const [code, setCode] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [seconds, setSeconds] = useState(RESEND_AFTER_SECONDS);
  const inputRef = useRef<HTMLInputElement>(null);
  const pending = verify.isPending;

  useEffect(() => {
    const frame = requestAnimationFrame(() => inputRef.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, []);

  // The boxes are disabled while a code is checked, which takes the focus from them; after a
  // refused code it goes back there, so the user can correct the code at once.
  useEffect(() => {
    if (!pending && error !== null) inputRef.current?.focus();
  }, [pending, error]);

  useEffect(() => {
    if (seconds <= 0) return;
    const timer = setTimeout(() => setSeconds((s) => s - 1), 1000);
    return () => clearTimeout(timer);
  }, [seconds]);

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (code.length !== CODE_LENGTH || pending) return;
    setError(null);
    const result = await verify.mutateAsync({ phone, otp: code });
    if (result.status !== true) {
      const text = loginFailureText(result, VERIFY_FAILED);
      setError(text);
      toast.error(text);
      return;
    }
    toast.success(result.message ?? "Welcome back.");
    void client.refetchQueries({ queryKey: myInvitationsKey });
    if (isNewAccount(result)) {
      markReferralPending();
      void navigate("/referral", { replace: true });
    } else {
      void navigate("/");
    }
    onDone();
  };

  return (
    <form className="flex flex-col gap-4" onSubmit={(event) => void submit(event)}>
      <p className="text-center text-sm text-pm-muted">
        Enter the 6-digit code sent to
        <br />
        <span className="font-semibold text-pm-text">{phone}</span>
      </p>
      <div dir="ltr" className="flex justify-center">
        <OtpInput
          value={code}
          onChange={(value) => {
            setCode(value);
            setError(null);
          }}
          length={CODE_LENGTH}
          isDisabled={pending}
          isInvalid={error !== null}
          inputRef={inputRef}
          aria-label="Verification code"
        />
      </div>
      {error && (
        <p role="alert" className="whitespace-pre-line text-center text-xs text-danger">
          {error}
        </p>
      )}
      <div className="flex items-center justify-between">
        <Button variant="light" size="sm" isDisabled={seconds > 0 || pending} onPress={onBack}>
          Edit number
        </Button>
        {seconds > 0 ? (
          <span className="font-mono text-sm text-pm-orange" aria-label="Time before a new code">
            {countdownText(seconds)}
          </span>
        ) : (
          <Button variant="light" size="sm" color="primary" isDisabled={pending} onPress={onBack}>
            Resend code
          </Button>
        )}
      </div>
      <button
        type="submit"
        className={cx(accentButton, "flex h-12 items-center justify-center gap-2")}
        disabled={code.length !== CODE_LENGTH || pending}
      >
        {pending && <Spinner size="sm" color="current" />}
        Verify &amp; continue
      </button>
    </form>
  );
}

export function SignInPage() {
  const navigate = useNavigate();
  const [step, setStep] = useState<1 | 2>(1);
  const [phone, setPhone] = useState("");

  useEffect(() => {
    resetSessionGuard();
    if (isSessionStored()) void navigate("/");
  }, [navigate]);

  return (
    <main
      className="fixed inset-0 flex items-center justify-center overflow-hidden bg-white dark:bg-black"
      data-page="sign-in"
    >
      <div aria-hidden="true" className="pointer-events-none absolute inset-0">
        <div className="absolute -top-32 -left-24 h-96 w-96 animate-pulse rounded-full bg-orange-500/30 blur-3xl [animation-duration:6s]" />
        <div className="absolute top-1/3 -right-32 h-[28rem] w-[28rem] animate-pulse rounded-full bg-amber-400/25 blur-3xl [animation-duration:8s]" />
        <div className="absolute -bottom-40 left-1/4 h-96 w-96 animate-pulse rounded-full bg-orange-300/25 blur-3xl [animation-duration:7s]" />
      </div>
      <div className="absolute top-4 right-4">
        <ThemeMenu />
      </div>
      <section className="relative w-full max-w-[24rem] rounded-3xl border border-pm-border/60 bg-pm-bg/70 p-8 shadow-2xl backdrop-blur-xl">
        <div className="mb-6 flex flex-col items-center gap-3 text-center">
          <div className="flex h-16 w-16 items-center justify-center rounded-2xl border border-pm-orange/40 bg-pm-bg shadow-lg shadow-pm-orange/20">
            <LogoImage size={44} />
          </div>
          <h1 className="text-3xl font-extrabold text-pm-text">Quvo</h1>
          <p className="text-sm text-pm-muted">Sign in to your account</p>
        </div>
        {step === 1 ? (
          <PhoneStep phone={phone} onPhoneChange={setPhone} onSent={() => setStep(2)} />
        ) : (
          <CodeStep phone={phone} onBack={() => setStep(1)} onDone={() => setStep(1)} />
        )}
      </section>
    </main>
  );
}
