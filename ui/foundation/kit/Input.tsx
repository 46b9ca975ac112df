import type { ReactNode, Ref } from "react";
import {
  FieldError,
  Input as AriaInput,
  TextArea as AriaTextArea,
  TextField as AriaTextField,
  type TextFieldProps as AriaTextFieldProps,
} from "react-aria-components";
import { cx } from "./cx";
import { FieldDescription, FieldLabel } from "./Field";

export type InputVariant = "flat" | "bordered" | "faded" | "underlined";

export interface TextFieldProps extends Omit<AriaTextFieldProps, "className" | "children"> {
  label?: ReactNode;
  description?: ReactNode;
  errorMessage?: ReactNode;
  placeholder?: string;
  variant?: InputVariant;
  size?: "sm" | "md" | "lg";
  startContent?: ReactNode;
  endContent?: ReactNode;
  /** A multi-line field. */
  multiline?: boolean;
  rows?: number;
  className?: string;
  wrapperClassName?: string;
  inputClassName?: string;
  inputRef?: Ref<HTMLInputElement & HTMLTextAreaElement>;
}

const wrapperVariant: Record<InputVariant, string> = {
  flat: "bg-default-100",
  bordered: "border border-pm-border",
  faded: "border border-pm-border bg-default-100",
  underlined: "rounded-none border-b-2 border-pm-border",
};

const wrapperSize = {
  sm: "min-h-8 px-2.5 text-xs",
  md: "min-h-10 px-3 text-sm",
  lg: "min-h-12 px-3.5 text-base",
} as const;

/** A labelled text field; the wrapper takes the palette's input look from the style sheet. */
export function TextField({
  label,
  description,
  errorMessage,
  placeholder,
  variant = "bordered",
  size = "md",
  startContent,
  endContent,
  multiline = false,
  rows = 3,
  className,
  wrapperClassName,
  inputClassName,
  inputRef,
  ...rest
}: TextFieldProps) {
  const fieldClass = cx(
    "min-w-0 flex-1 bg-transparent text-pm-text outline-none placeholder:text-pm-dim",
    multiline && "resize-none py-2",
    inputClassName,
  );
  return (
    <AriaTextField {...rest} className={cx("group flex w-full flex-col gap-1.5", className)}>
      <FieldLabel>{label}</FieldLabel>
      <div
        data-slot="input-wrapper"
        className={cx(
          "flex w-full items-center gap-2 rounded-md transition-colors group-data-disabled:opacity-50",
          wrapperVariant[variant],
          wrapperSize[size],
          wrapperClassName,
        )}
      >
        {startContent}
        {multiline ? (
          <AriaTextArea ref={inputRef} rows={rows} placeholder={placeholder} className={fieldClass} />
        ) : (
          <AriaInput ref={inputRef} placeholder={placeholder} className={cx(fieldClass, "h-full self-stretch")} />
        )}
        {endContent}
      </div>
      <FieldDescription>{description}</FieldDescription>
      <FieldError className="text-xs text-danger">{errorMessage}</FieldError>
    </AriaTextField>
  );
}
