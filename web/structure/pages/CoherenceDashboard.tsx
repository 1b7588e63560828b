import { useQuery } from '@apollo/client';
import { CheckCircle2, Loader2, RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../app/components/Button';
import { MainLayout } from '../../app/layout/MainLayout';
import { useAuth } from '../../app/session/AuthContext';
import { ReadinessAlert } from '../readiness/ReadinessAlert';
import { ReadinessPillarCard } from '../readiness/ReadinessPillarCard';
import { ReadinessStepper } from '../readiness/ReadinessStepper';
import {
  GET_SYSTEM_READINESS,
  groupAlerts,
  readinessSteps,
  type SystemReadiness,
} from '../readiness/readinessRules';

export function CoherenceDashboard() {
  const { user } = useAuth();
  const schoolId = user?.schoolId ?? '';
  const [refreshing, setRefreshing] = useState(false);
  const { data, loading, error, refetch } = useQuery<{ getSystemReadiness: SystemReadiness | null }>(
    GET_SYSTEM_READINESS,
    { variables: { schoolId }, fetchPolicy: 'cache-first', skip: !schoolId },
  );
  const r = data?.getSystemReadiness;

  if (loading && !r)
    return (
      <MainLayout>
        <div className="flex justify-center p-12">
          <Loader2 className="h-8 w-8 animate-spin text-purple-600" aria-label="Chargement" />
        </div>
      </MainLayout>
    );
  if (error)
    return (
      <MainLayout>
        <div className="p-12 text-center">
          <p className="font-semibold text-red-600">Erreur de chargement</p>
          <p className="mb-4 text-sm text-gray-600">{error.message}</p>
          <Button type="button" onClick={() => void refetch().catch(() => undefined)}>
            Réessayer
          </Button>
        </div>
      </MainLayout>
    );
  if (!r) return null;

  const refresh = async () => {
    setRefreshing(true);
    try {
      await refetch();
    } catch {
      // The error panel shows the failure.
    } finally {
      setRefreshing(false);
    }
  };

  const pillars = [
    {
      key: 'subjects',
      label: 'Matières',
      ready: r.subjectsReady,
      count: r.subjectsCount,
      detail: 'matières actives',
      message: r.subjectsMessage,
    },
    {
      key: 'teachers',
      label: 'Enseignants',
      ready: r.teachersReady,
      count: r.teachersCount,
      detail: `dont ${r.teachersWithSubjects} avec compétences`,
      message: r.teachersMessage,
    },
    {
      key: 'classes',
      label: 'Classes',
      ready: r.classesReady,
      count: r.classesCount,
      detail: `${r.classesFullyConfigured} programme(s) complet(s)`,
      message: r.classesMessage,
    },
    {
      key: 'schedule',
      label: 'Emploi du temps',
      ready: r.scheduleReady,
      count: r.scheduleSlotCount,
      detail: `créneaux (${r.unresolvedConflicts} conflits)`,
      message: r.scheduleMessage,
    },
  ];
  const alerts = r.alerts ?? [];

  return (
    <MainLayout>
      <div className="space-y-6 p-6">
        <div className="flex flex-wrap items-center justify-between gap-4">
          <div>
            <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Cohérence du système</h1>
            <p className="text-sm text-gray-500">Vue d&apos;ensemble de la configuration de votre école</p>
          </div>
          <Button
            type="button"
            variant="outline"
            disabled={refreshing}
            leftIcon={<RefreshCw className={`h-4 w-4 ${refreshing ? 'animate-spin' : ''}`} />}
            onClick={() => void refresh()}
          >
            Actualiser
          </Button>
        </div>
        <div className="rounded-xl border border-gray-200 bg-white p-6 dark:border-gray-700 dark:bg-gray-800">
          <ReadinessStepper steps={readinessSteps(r)} currentStep={r.nextStep} />
          {r.nextStepMessage && <p className="mt-4 text-sm text-gray-600">{r.nextStepMessage}</p>}
        </div>
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-4">
          {pillars.map((p) => (
            <ReadinessPillarCard
              key={p.key}
              pillarKey={p.key}
              label={p.label}
              ready={p.ready}
              count={p.count}
              detail={p.detail}
              message={p.message}
            />
          ))}
        </div>
        {alerts.length > 0 ? (
          <div className="space-y-4 rounded-xl border border-gray-200 bg-white p-6 dark:border-gray-700 dark:bg-gray-800">
            <h2 className="text-lg font-semibold">Alertes ({alerts.length})</h2>
            {groupAlerts(alerts).map((g) => (
              <div key={g.severity} className="space-y-2">
                <h3 className="text-sm font-medium text-gray-600">
                  {g.label} ({g.alerts.length})
                </h3>
                {g.alerts.map((a) => (
                  <ReadinessAlert key={a.id} alert={a} />
                ))}
              </div>
            ))}
          </div>
        ) : (
          r.overallProgress === 100 && (
            <div className="rounded-xl border border-emerald-200 bg-emerald-50 p-8 text-center">
              <CheckCircle2 className="mx-auto mb-2 h-12 w-12 text-emerald-500" />
              <p className="text-lg font-semibold">Tout est en ordre !</p>
              <p className="text-sm text-gray-600">
                Votre école est entièrement configurée. Aucune incohérence détectée.
              </p>
            </div>
          )
        )}
      </div>
    </MainLayout>
  );
}
