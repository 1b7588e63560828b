import { TitledPage } from '../../app/components/PageFrame';

export function AnalyticsV2() {
  return <TitledPage title="Analytics & IA" />;
}
