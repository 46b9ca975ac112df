import { cx } from "../kit/cx";

export const LOGO_URL = "/logo.png";

export interface BrandLogoProps {
  size?: number;
  showText?: boolean;
  title?: string;
  subtitle?: string;
  className?: string;
}

/** The logo with the product's title (and an optional subtitle) beside it. */
export function BrandLogo({ size = 28, showText = true, title = "Quvo", subtitle, className = "" }: BrandLogoProps) {
  return (
    <div className={cx("flex min-w-0 items-center gap-2", className)}>
      <img
        src={LOGO_URL}
        width={size}
        height={size}
        alt={title}
        className="shrink-0 object-contain"
        style={{ width: size, height: size }}
      />
      {showText && (
        <div className="flex min-w-0 flex-col leading-tight">
          <span className="truncate text-[13px] font-semibold text-pm-text">{title}</span>
          {subtitle && <span className="truncate text-[10px] text-pm-muted">{subtitle}</span>}
        </div>
      )}
    </div>
  );
}

export interface BrandMarkProps {
  size?: number;
  className?: string;
}

/** The logo image alone. */
export function BrandMark({ size = 28, className = "" }: BrandMarkProps) {
  return (
    <img
      src={LOGO_URL}
      width={size}
      height={size}
      alt="Quvo"
      className={cx("shrink-0 object-contain", className)}
      style={{ width: size, height: size }}
    />
  );
}

/** The name other screens know the logo image by. */
export const LogoImage = BrandMark;
