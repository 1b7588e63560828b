export interface BrandLogoProps {
  size?: number;
  className?: string;
}

/** The product mark, drawn in the current text colour. */
export function BrandLogo({ size = 64, className = '' }: BrandLogoProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 1000 1000"
      role="img"
      aria-label="Belvaren"
      className={className}
      fill="currentColor"
      xmlns="http://www.w3.org/2000/svg"
    >
      <path
        fillRule="evenodd"
        d="M500 60 880 230v290c0 210-160 360-380 420C280 880 120 730 120 520V230L500 60Zm0 90L200 282v238c0 160 120 282 300 336 180-54 300-176 300-336V282L500 150Z"
      />
      <path d="M330 330h200c90 0 150 46 150 118 0 44-24 78-64 96 54 16 86 56 86 110 0 84-68 136-170 136H330V330Zm90 80v112h100c40 0 66-22 66-56s-26-56-66-56H420Zm0 184v122h112c44 0 72-24 72-61s-28-61-72-61H420Z" />
    </svg>
  );
}
