import { OTPInput, type SlotProps } from "input-otp";
import type { Ref } from "react";
import { cx } from "./cx";

export interface OtpInputProps {
  value: string;
  onChange: (value: string) => void;
  length?: number;
  onComplete?: (value: string) => void;
  isDisabled?: boolean;
  /** Draws the boxes in the danger colour. */
  isInvalid?: boolean;
  autoFocus?: boolean;
  inputRef?: Ref<HTMLInputElement>;
  "aria-label"?: string;
  className?: string;
}

function Slot({ char, isActive, hasFakeCaret, isInvalid }: SlotProps & { isInvalid: boolean }) {
  return (
    <div
      data-active={isActive ? "true" : undefined}
      data-invalid={isInvalid ? "true" : undefined}
      className={cx(
        "relative flex h-11 w-10 items-center justify-center rounded-md border border-pm-border bg-pm-input text-lg font-semibold text-pm-text transition-colors",
        isActive && "border-primary ring-1 ring-primary-50",
        isInvalid && "border-danger text-danger ring-danger/30",
      )}
    >
      {char}
      {hasFakeCaret && <span className="absolute h-5 w-px animate-pulse bg-pm-text" />}
    </div>
  );
}

/** The one-time code field: one box per digit, digits only. */
export function OtpInput({
  value,
  onChange,
  length = 6,
  onComplete,
  isDisabled,
  isInvalid = false,
  autoFocus,
  inputRef,
  className,
  ...aria
}: OtpInputProps) {
  return (
    <OTPInput
      ref={inputRef}
      value={value}
      onChange={onChange}
      onComplete={onComplete}
      maxLength={length}
      disabled={isDisabled}
      autoFocus={autoFocus}
      inputMode="numeric"
      pattern="^[0-9]*$"
      aria-label={aria["aria-label"] ?? "One-time code"}
      containerClassName={cx("flex items-center gap-2 has-[:disabled]:opacity-50", className)}
      render={({ slots }) => (
        <>
          {slots.map((slot, i) => (
            <Slot key={i} {...slot} isInvalid={isInvalid} />
          ))}
        </>
      )}
    />
  );
}
