import { GAUGE_CIRCUMFERENCE, GAUGE_RADIUS, riskGaugeColor, riskGaugeOffset } from '../analyticsConfig';

const SIZES = {
  sm: { box: 'h-12 w-12', text: 'text-sm' },
  md: { box: 'h-16 w-16', text: 'text-lg' },
  lg: { box: 'h-24 w-24', text: 'text-xl' },
} as const;

export function RiskScoreGauge({ score, size = 'md' }: { score: number; size?: 'sm' | 'md' | 'lg' }) {
  const colour = riskGaugeColor(score);
  const { box, text } = SIZES[size];
  return (
    <div
      className={`relative shrink-0 ${box}`}
      role="img"
      aria-label={`Score de risque ${score}`}
      data-testid="risk-gauge"
      data-color={colour}
    >
      <svg viewBox="0 0 100 100" className="h-full w-full -rotate-90">
        <circle
          cx="50"
          cy="50"
          r={GAUGE_RADIUS}
          fill="none"
          strokeWidth="8"
          className="stroke-[#e5e7eb] dark:stroke-gray-700"
        />
        <circle
          data-testid="risk-gauge-arc"
          cx="50"
          cy="50"
          r={GAUGE_RADIUS}
          fill="none"
          stroke={colour}
          strokeWidth="8"
          strokeLinecap="round"
          strokeDasharray={`${GAUGE_CIRCUMFERENCE} ${GAUGE_CIRCUMFERENCE}`}
          strokeDashoffset={riskGaugeOffset(score)}
          style={{ transition: 'stroke-dashoffset 500ms ease-out' }}
        />
      </svg>
      <span
        className={`absolute inset-0 flex items-center justify-center font-bold ${text}`}
        style={{ color: colour }}
      >
        {score}
      </span>
    </div>
  );
}
