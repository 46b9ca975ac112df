import { ImagePlus, X } from "lucide-react";
import { useEffect, useId, useRef, type ReactNode } from "react";
import { cx, Switch } from "../../foundation";
import { docsAccentSwatches, type DocsConfig } from "../generator/docsConfig";
import { sectionHeadingClass, textInputClass } from "./fieldStyles";

export interface DocsBrandingFormProps {
  config: DocsConfig;
  /** Called with the changed fields only. */
  onChange: (changes: Partial<DocsConfig>) => void;
}

function Field({
  label,
  hint,
  htmlFor,
  children,
}: {
  label: string;
  hint?: string;
  htmlFor?: string;
  children: ReactNode;
}) {
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={htmlFor} className="text-xs font-semibold text-pm-text">
        {label}
      </label>
      {hint && <p className="text-[11px] text-pm-muted">{hint}</p>}
      {children}
    </div>
  );
}

function TextInput({
  id,
  value,
  placeholder,
  onChange,
}: {
  id: string;
  value: string;
  placeholder: string;
  onChange: (value: string) => void;
}) {
  return (
    <input
      id={id}
      type="text"
      className={textInputClass}
      value={value}
      placeholder={placeholder}
      onChange={(e) => onChange(e.target.value)}
    />
  );
}

/** Reads an image file whole as a data URL; anything that is not an image is ignored. */
function useLogoReader(onRead: (dataUrl: string) => void) {
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return (file: File | undefined) => {
    if (!file || !file.type.startsWith("image/")) return;
    const reader = new FileReader();
    reader.onload = () => {
      if (alive.current && typeof reader.result === "string") onRead(reader.result);
    };
    reader.readAsDataURL(file);
  };
}

function LogoControl({ config, onChange }: DocsBrandingFormProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const letterId = useId();
  const readLogo = useLogoReader((logoFile) => onChange({ logoFile }));
  const choose = () => chooser.current?.click();
  const hasImage = config.logoFile !== "";
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-3">
        {hasImage ? (
          <div className="relative h-14 w-14 shrink-0 rounded-lg border border-pm-border bg-pm-bg-2 p-1">
            <img src={config.logoFile} alt="Logo preview" className="h-full w-full object-contain" />
            <button
              type="button"
              aria-label="Remove logo"
              onClick={() => onChange({ logoFile: "" })}
              className="absolute -right-2 -top-2 flex h-5 w-5 items-center justify-center rounded-full bg-pm-danger text-white"
            >
              <X size={12} strokeWidth={3} />
            </button>
          </div>
        ) : (
          <button
            type="button"
            aria-label="Upload logo"
            onClick={choose}
            className="flex h-14 w-14 shrink-0 items-center justify-center rounded-lg border border-dashed border-pm-border-strong bg-pm-bg-2 text-pm-muted hover:text-pm-text"
          >
            <ImagePlus size={20} />
          </button>
        )}
        <div className="flex flex-col items-start gap-1">
          <button
            type="button"
            onClick={choose}
            className="rounded-md border border-pm-border bg-pm-bg-2 px-3 py-1.5 text-xs font-medium text-pm-text hover:bg-pm-bg-3"
          >
            {hasImage ? "Change logo" : "Upload logo"}
          </button>
          <p className="text-[11px] text-pm-muted">
            {hasImage
              ? "Image will be embedded as base64 in the exported file."
              : "Optional. If empty, the first letter of project name is used."}
          </p>
        </div>
        <input
          ref={chooser}
          type="file"
          accept="image/*"
          hidden
          data-testid="logo-file"
          onChange={(e) => {
            readLogo(e.target.files?.[0]);
            e.target.value = "";
          }}
        />
      </div>
      {!hasImage && (
        <div className="flex items-center gap-3">
          <input
            id={letterId}
            aria-label="Logo letter"
            type="text"
            maxLength={3}
            placeholder="Q"
            value={config.logoText}
            onChange={(e) => onChange({ logoText: e.target.value })}
            className={cx(textInputClass, "w-20 text-center text-lg font-bold")}
          />
        </div>
      )}
    </div>
  );
}

function AccentControl({ config, onChange }: DocsBrandingFormProps) {
  return (
    <div className="flex flex-wrap items-center gap-2">
      <input
        type="color"
        aria-label="Accent colour"
        value={config.accentColor}
        onChange={(e) => onChange({ accentColor: e.target.value })}
        className="h-9 w-9 cursor-pointer rounded-md border border-pm-border bg-transparent"
      />
      {docsAccentSwatches.map((swatch) => {
        const active = swatch === config.accentColor;
        return (
          <button
            key={swatch}
            type="button"
            aria-label={swatch}
            aria-pressed={active}
            data-active={active ? "true" : undefined}
            onClick={() => onChange({ accentColor: swatch })}
            className={cx(
              "h-6 w-6 rounded-md border-2 transition-transform",
              active ? "scale-110 border-white" : "border-transparent hover:scale-105",
            )}
            style={{ background: swatch }}
          />
        );
      })}
    </div>
  );
}

const SECTION_SWITCHES = [
  ["Intro / Hero", "Landing section with title and description", "showIntro"],
  ["Endpoints", "All API endpoints with params and body", "showEndpoints"],
  ["Environment Variables", "Variable reference section", "showEnvVars"],
  ["Auth Info", "Authentication badges on endpoints", "showAuth"],
  ["Live Testing", "Enable API testing in exported docs", "showLiveTest"],
] as const;

export function DocsBrandingForm({ config, onChange }: DocsBrandingFormProps) {
  const id = useId();
  const text = (
    field: "projectName" | "tagline" | "baseUrl" | "heroTitle",
    label: string,
    hint: string,
    placeholder: string,
  ) => (
    <Field label={label} hint={hint} htmlFor={`${id}-${field}`}>
      <TextInput
        id={`${id}-${field}`}
        value={config[field]}
        placeholder={placeholder}
        onChange={(value) => onChange({ [field]: value })}
      />
    </Field>
  );
  return (
    <div className="flex flex-col gap-5">
      {text("projectName", "Project Name", "Shown in the top bar and page title.", "My API")}
      {text("tagline", "Tagline", "Short subtitle under the project name.", "REST API v1.0")}
      <Field label="Logo" hint="Upload an image file (PNG, SVG, JPG). Used in the topbar and footer.">
        <LogoControl config={config} onChange={onChange} />
      </Field>
      <Field label="Accent Color">
        <AccentControl config={config} onChange={onChange} />
      </Field>
      {text(
        "baseUrl",
        "Base URL Override",
        "Replace environment variable URLs with this base URL.",
        "https://api.example.com/v1",
      )}
      {text("heroTitle", "Hero Title", "Large heading on the landing page.", "The API docs your team deserves")}
      <Field label="Hero Description" hint="Subtitle paragraph under the hero title." htmlFor={`${id}-heroDescription`}>
        <textarea
          id={`${id}-heroDescription`}
          className={cx(textInputClass, "min-h-[60px] resize-y")}
          value={config.heroDescription}
          placeholder="Interactive documentation from your API collection."
          onChange={(e) => onChange({ heroDescription: e.target.value })}
        />
      </Field>
      <div className="flex flex-col gap-3 border-t border-pm-border pt-5">
        <h3 className={sectionHeadingClass}>Page Sections</h3>
        {SECTION_SWITCHES.map(([label, description, field]) => (
          <div key={field} className="flex items-center justify-between gap-4">
            <div className="flex flex-col">
              <span className="text-[13px] font-medium text-pm-text">{label}</span>
              <span className="text-[11px] text-pm-muted">{description}</span>
            </div>
            <Switch
              size="sm"
              aria-label={label}
              isSelected={config[field]}
              onChange={(value) => onChange({ [field]: value })}
            />
          </div>
        ))}
      </div>
    </div>
  );
}
